"""The road's photos, made at test time: 40 files of the kinds a photographer
imports (JPEG of several sizes and orientations, some geotagged, PNG, 16-bit
TIFF, HEIC), one damaged file, one copy of another by content and one photo
with an XMP sidecar carrying a rating and keywords."""
import concurrent.futures
import os
import shutil
import subprocess

# Positions of the geotagged photos (latitude, longitude).
PLACES = [(48.8584, 2.2945), (52.5163, 13.3777), (41.9022, 12.4539), (47.4979, 19.0402), (51.5007, -0.1246)]
SIDECAR_PHOTO = "harbour.jpg"
SIDECAR_RATING = 4
SIDECAR_KEYWORDS = ["Harbour", "Evening"]
ROTATED_PHOTO = "portrait-rotated.jpg"  # EXIF orientation 6, stored 1200x800
DAMAGED = "damaged.jpg"
DUPLICATE = "copy-of-street-03.jpg"

SIDECAR_XMP = """<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/">
   <xmp:Rating>{rating}</xmp:Rating>
   <dc:subject><rdf:Bag>{keywords}</rdf:Bag></dc:subject>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>
"""


def _run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _picture(path, width, height, seed, depth=8):
    # A smooth two-colour gradient turned by a seeded amount: every file differs by content.
    colours = ["#c0392b", "#2980b9", "#27ae60", "#8e44ad", "#f39c12", "#16a085", "#d35400", "#2c3e50"]
    a, b = colours[seed % len(colours)], colours[(seed * 3 + 1) % len(colours)]
    args = ["convert", "-size", f"{width}x{height}", f"gradient:{a}-{b}",
            "-fill", "white", "-draw", f"circle {width // 3},{height // 2} {width // 3 + 10 + seed * 3},{height // 2}"]
    if depth == 16:
        args += ["-depth", "16"]
    if path.endswith(".jpg"):
        args += ["-quality", "88"]
    _run(*args, path)


def make(folder):
    """Writes the 40 photos and the sidecar into `folder`; returns a dict of
    what the road expects of them."""
    os.makedirs(folder, exist_ok=True)
    jobs = []
    sizes = [(1600, 1067), (1067, 1600), (1200, 900), (900, 1200), (2000, 1125), (800, 800), (640, 480)]
    jpegs = []
    for i in range(27):
        w, h = sizes[i % len(sizes)]
        name = f"street-{i:02d}.jpg"
        jobs.append((os.path.join(folder, name), w, h, i, 8))
        jpegs.append(name)
    jobs.append((os.path.join(folder, SIDECAR_PHOTO), 1400, 933, 40, 8))
    jobs.append((os.path.join(folder, ROTATED_PHOTO), 1200, 800, 41, 8))
    for i in range(3):
        # Large enough for a print's cell at 300 ppi.
        jobs.append((os.path.join(folder, f"scan-{i}.png"), 1800 + 100 * i, 1350, 50 + i, 8))
        jobs.append((os.path.join(folder, f"print-{i}.tif"), 900, 1200 - 100 * i, 60 + i, 16))
    heic_sources = []
    for i in range(3):
        src = os.path.join(folder, f".heic-src-{i}.png")
        jobs.append((src, 1280, 960 - 80 * i, 70 + i, 8))
        heic_sources.append(src)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(lambda j: _picture(*j), jobs))
    for i, src in enumerate(heic_sources):
        _run("heif-enc", "-q", "70", "-o", os.path.join(folder, f"phone-{i}.heic"), src)
        os.remove(src)
    # Geotags and camera facts on some JPEGs, orientation 6 on one.
    for (lat, lon), name in zip(PLACES, jpegs[:len(PLACES)]):
        _run("exiftool", "-q", "-overwrite_original", f"-GPSLatitude={abs(lat)}", f"-GPSLatitudeRef={'N' if lat >= 0 else 'S'}",
             f"-GPSLongitude={abs(lon)}", f"-GPSLongitudeRef={'E' if lon >= 0 else 'W'}",
             "-Make=Orvek Test", "-Model=Road Camera", "-DateTimeOriginal=2024:05:0%d 10:00:00" % (1 + PLACES.index((lat, lon))),
             os.path.join(folder, name))
    _run("exiftool", "-q", "-overwrite_original", "-Orientation#=6", os.path.join(folder, ROTATED_PHOTO))
    keywords = "".join(f"<rdf:li>{k}</rdf:li>" for k in SIDECAR_KEYWORDS)
    with open(os.path.join(folder, SIDECAR_PHOTO + ".xmp"), "w", encoding="utf-8") as out:
        out.write(SIDECAR_XMP.format(rating=SIDECAR_RATING, keywords=keywords))
    shutil.copyfile(os.path.join(folder, "street-03.jpg"), os.path.join(folder, DUPLICATE))
    with open(os.path.join(folder, DAMAGED), "wb") as out:
        out.write(b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + os.urandom(2000))
    photos = sorted(n for n in os.listdir(folder) if not n.endswith(".xmp"))
    assert len(photos) == 40, photos
    return {
        "photos": photos,
        "geotagged": jpegs[:len(PLACES)],
        "imported": 38,
    }
