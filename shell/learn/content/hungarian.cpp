/*
 * Supplies the Hungarian text of a photo application's learning pages as one constant object with
 * no logic of its own. Each topic runs from title and one-line summary through an introduction and
 * a braced list of steps to a closing tip; a caption pattern, sample photo texts and short help
 * cards follow. Entries carry no identifier, so only position ties a text to its subject, and the
 * Romanian and Slovak tables keep the same order. Square brackets mark the names of controls
 * inside the prose, while braces hold placeholders such as {key:d} or {size}, whose contents must
 * not be translated.
 */
#include "shell/learn/content/words.h"

namespace shell::learn::content {

// The article before a single-key placeholder follows the sound of the key's Hungarian name: "az
// {key:e}" but "a {key:g}", and "Az {key:1}" (egy) but "A {key:6}" (hat). Changing a key therefore
// means checking the word before it. Case endings go on a carrier word, as in "[Fényerő] értékét"
// or "[Szerkesztés] nézetben", so the bracketed label stays in its plain form. In the dark photo
// topic the tip speaks of step 2, meaning the second string of that list, which raises [Árnyékok];
// inserting a step ahead of it would make the number wrong. Readers are addressed formally
// throughout.
const Words kHungarian{
    .sections = {"Rendezés és keresés", "Fény és szín", "Javítás és képkivágás"},
    .topics = {{
        {"Hozza be a fotóit", "Adjon egy mappát vagy egy memóriakártyát a fotótárhoz.",
         "A fotótár nyilvántartja a fotóit és a szerkesztéseit. Az importálás fotókat ad hozzá; az eredeti fájlok "
         "soha nem változnak.",
         {"Nyomja meg a {key:secondary-shift-i} billentyűt, vagy kattintson a [Fotók importálása] gombra, majd "
          "válasszon fotókat vagy egész mappákat.",
          "A gépén már meglévő fotókhoz válassza a [Maradjanak a helyükön], memóriakártyához a [Másolás egy "
          "mappába] lehetőséget.",
          "Indítsa el az importálást. A fotók érkezés közben megjelennek a rácsban, balra az [Utolsó importálás] "
          "alatt.",
          "Ha előbb csak kipróbálná, nyisson meg egy fotót a [Minták] közül: az egész utazás bekerül a Nyár "
          "Québecben albumba."},
         "A fényképezőgép raw fájljait egyelőre kihagyjuk. Importálja a JPEG vagy HEIC változatokat, amelyeket a gép "
         "melléjük mentett."},
        {"Igazodjon el", "Fotótár a rendezéshez, Szerkesztés a módosításhoz, Diavetítés a bemutatáshoz.",
         "Három munkaterület van, az ablak tetején válthat köztük: [Fotótár] a kereséshez és rendezéshez, "
         "[Szerkesztés] egy fotó módosításához és [Diavetítés] a bemutatáshoz.",
         {"A [Fotótár] bal oldalán válassza a [Minden fotó] elemet, egy mappát vagy egy albumot.",
          "A {key:g} a rácsot mutatja, az {key:e} egy fotót nagyban, a {key:left} és a {key:right} pedig a fotók "
          "között lép.",
          "A rács feletti szűrőkkel, például [Kiválasztott] vagy [Legalább 3 csillag], kevesebb fotót lát.",
          "A {key:d} megnyitja a kijelölt fotót a [Szerkesztés] nézetben, a {key:secondary-alt-1} visszavisz a "
          "[Fotótár] nézetbe.",
          "A {key:tab} elrejti az oldalpaneleket, és a fotóé lesz az egész ablak."},
         "A {key:secondary-/} egy oldalon mutatja az összes billentyűparancsot."},
        {"Fotó szerkesztése", "Csúszkák, amelyek sosem változtatják meg az eredetit.",
         "Minden szerkesztés csúszkaállások sora, amelyet a fotótár őriz. Az eredeti fájl olyan marad, amilyen volt, "
         "így bármikor visszatérhet hozzá.",
         {"Jelöljön ki egy fotót, és nyomja meg a {key:d} billentyűt a [Szerkesztés] megnyitásához.",
          "Az [Auto] ({key:secondary-shift-u}) a fotó alapján ad kiindulópontot.",
          "Finomítsa a [Fényerő], a [Kontraszt] és az [Árnyékok] értékét a [Fény] alatt, majd a [Melegség] és a "
          "[Telítettség] értékét a [Szín] alatt.",
          "A {key:\\} megmutatja a fotót úgy, ahogy készült, vagy kattintson az [Előtte és utána] gombra.",
          "Dupla kattintással egy csúszka alaphelyzetbe áll. Az [Alaphelyzet] ({key:secondary-shift-r}) minden "
          "szerkesztést levesz."},
         "A {key:secondary-z} lépésenként visszavon, a bal oldali [Előzmények] lap pedig minden változást felsorol."},
        {"Exportálás és megosztás", "Új fájlok a szerkesztéseivel, a megfelelő méretben.",
         "Az exportálás új fájlokat ír a szerkesztésekkel együtt. Az eredetikhez nem nyúl, így akárhányszor "
         "exportálhat.",
         {"Jelöljön ki egy vagy több fotót, és nyomja meg a {key:secondary-shift-e} billentyűt, vagy kattintson "
          "jobbra fent az [Exportálás] gombra.",
          "Válasszon egy kész beállítást, például [Webre] vagy [Instagramra], vagy adja meg maga a [Méret] és a "
          "[Minőség] értékét.",
          "Adjon hozzá [Vízjel] elemet, ha a fotókat nyilvánosan osztja meg.",
          "Válasszon mappát, és exportáljon. Egy üzenet jelzi, amikor a fájlok elkészültek."},
         "A {key:secondary-alt-shift-e} újra exportál a legutóbbi beállításokkal, ami egy sorozatnál gyors."},
        {"Értékelje és válassza ki a legjobbakat", "Csillagok, jelölők és színek választják el a jókat a többitől.",
         "Nézzen végig egyszer egy fotózást, és jelölje meg, amit meg akar tartani. Aztán a szűrők csak ezeket a "
         "fotókat mutatják.",
         {"Az {key:1}–{key:5} billentyűk csillagot adnak, a {key:0} leveszi őket.",
          "A {key:p} kiválaszt egy fotót, az {key:x} nem használtnak jelöli. Az {key:u} törli a jelölést.",
          "A {key:6}–{key:9} billentyűk színcímkét adnak. Adjon minden színnek saját jelentést, például nyomtatásra.",
          "Kattintson a rács feletti [Kiválasztott] vagy [Legalább 3 csillag] szűrőre, hogy csak a legjobbakat "
          "lássa."},
         "A nem használtnak jelölt fotók nem törlődnek. [Haladó] módban a [Nem használt] szűrő újra megmutatja őket."},
        {"Hasonló fotók összevetése", "Nézze együtt a hasonló fotókat, és tartsa meg a legjobbat.",
         "Ha ugyanarról a pillanatról több felvétel készült, egymás mellé téve könnyű észrevenni a legélesebbet.",
         {"Kattintson egy fotóra, majd a Ctrl lenyomva tartásával egy hasonlóra.",
          "A {key:c} egymás mellett mutatja a kettőt. Dupla kattintással egy pontra mindkettőt rá nagyítja.",
          "Ha egyszerre többet nézne, jelöljön ki többet, és nyomja meg az {key:n} billentyűt. Vegye ki, amelyekre "
          "nincs szüksége.",
          "A győztest a {key:p}, a többit az {key:x} billentyűvel jelölje."},
         "Az {key:e} visszavisz egy fotóhoz, a {key:g} a rácshoz."},
        {"Fotók albumokba rendezése", "Albumok, intelligens albumok és kulcsszavak.",
         "Az albumok bármely mappából összegyűjtik a fotókat anélkül, hogy áthelyeznék őket, és egy fotó több "
         "albumban is lehet.",
         {"A {key:secondary-n} egy [Új album] elemet hoz létre; adjon neki nevet.",
          "Jelöljön ki fotókat, és válassza a [Hozzáadás albumhoz] parancsot.",
          "Egy intelligens album ({key:secondary-alt-n}) szabályok szerint telik meg magától, például legalább négy "
          "csillag vagy idén készült.",
          "Írjon kulcsszavakat a jobb oldali adatpanelen. A bal oldali [Kulcsszavak] mindet felsorolja."},
         "A keresés kulcsszó alapján is megtalálja a fotókat, így fotónként néhány szó később időt takarít meg."},
        {"Sötét fotó javítása", "Hozza vissza a részleteket a világos részek elvesztése nélkül.",
         "Az egész kép helyett az árnyékokat világosítsa, így a világos részek, például a lámpák és az ég, megtartják "
         "színüket.",
         {"Nyissa meg a fotót a [Szerkesztés] nézetben, és nyomja meg az [Auto] gombot.",
          "Emelje az [Árnyékok] értékét, amíg a sötét részeken látszanak a részletek. Csökkentse a [Csúcsfények] "
          "értékét, ha a világos részek kifehérednek.",
          "Ha az egész fotó még mindig túl sötét, emelje kicsit a [Fényerő] értékét.",
          "A {key:j} megmutatja az elveszett részleteket: a tiszta fehérré vagy feketévé vált részek színesen "
          "kivilágítanak."},
         "[Egyszerű] módban az [Árnyékok világosítása] egy kattintással elvégzi a 2. lépést."},
        {"Próbáljon ki egy stílust", "Egy egész stílus egy kattintással, a kívánt erősséggel.",
         "Egy stílus egyszerre sok csúszkát állít be, mint egy film vagy egy hangulat. Mindegyik a saját fotóján "
         "látszik előre, így választás előtt látja az eredményt.",
         {"Nyisson meg egy fotót a [Szerkesztés] nézetben. A bal oldali [Stílusok] lap minden stílust a fotóján "
          "mutat.",
          "Kattintson egy stílusra a kipróbáláshoz, és még egyszer a levételéhez.",
          "Az [Erősség] állítja, mennyire érvényesüljön.",
          "Tetszenek a saját szerkesztései? A [Mentés stílusként] megőrzi őket más fotókhoz.",
          "Ha más fotóknak is ugyanezt adná, a {key:secondary-shift-c} másolja, a {key:secondary-shift-v} "
          "beilleszti a szerkesztéseket."},
         "Egy stílus csak csúszkaállás: kipróbálás után is bármelyik csúszkát módosíthatja."},
        {"Fekete-fehér kép készítése", "Válassza meg, hogyan lesz szürke az egyes szín.",
         "Szín nélkül a fotó a fényből és a kontrasztból él. Ha eldönti, mely színek legyenek világos- vagy "
         "sötétszürkék, formát ad a képnek.",
         {"Nyomja meg a {key:v} billentyűt, vagy válassza a [Fekete-fehér] lehetőséget a [Szín] alatt a "
          "[Szerkesztés] nézetben.",
          "[Haladó] módban nyissa meg a [Színkeverő] panelt, és húzza el egy szín [Szürkeszint] csúszkáját, hogy "
          "világosabb vagy sötétebb legyen.",
          "Emelje a [Kontraszt] értékét egy erőteljesebb képért, vagy próbálja ki az [Erős fekete-fehér] és a "
          "[Szépia] stílust."},
         "Az ég drámai lesz, ha a keverőben sötétíti a kéket."},
        {"Kiegyenesítés és kivágás", "Igazítsa vízszintbe a horizontot, és keretezze, ami fontos.",
         "Egy vízszintes horizont és egy szorosabb keret gyakran többet segít egy fotón, mint bármilyen "
         "színváltoztatás. A kivágás soha nem töröl semmit: később is módosíthatja.",
         {"Nyissa meg a fotót a [Szerkesztés] nézetben, és nyomja meg az {key:r} billentyűt, vagy kattintson a "
          "[Kivágás] gombra.",
          "Kattintson a [Vízszintbe] gombra a horizont automatikus kiegyenesítéséhez, vagy húzza maga a "
          "[Kiegyenesítés] csúszkát.",
          "Válasszon [Forma] beállítást, például 4:5-öt Instagramhoz, vagy az [Eredeti] lehetőséget az eredeti "
          "megtartásához.",
          "Húzza a sarkokat vagy mozgassa a keretet, majd nyomja meg a {key:enter} billentyűt."},
         "A [Kivágás] bármikor újra megnyitható a keret módosításához; a levágott részek megvannak."},
        {"A fotónak csak egy részét módosítsa", "Sötétítse az eget, világosítson egy arcot, fessen, ahol kell.",
         "A maszk egy területre korlátozza a változtatást. Minden maszknak saját csúszkái vannak, így egy világos ég "
         "és egy sötét mező is megkapja, amire szüksége van.",
         {"Nyissa meg a fotót a [Szerkesztés] nézetben, és nyomja meg az {key:m} billentyűt, vagy kattintson a "
          "[Maszkok] gombra.",
          "Adjon hozzá [Átmenet] maszkot egy éghez, [Kör] maszkot egy archoz, vagy [Ecset] maszkot egy terület "
          "festéséhez.",
          "Vagy hagyja, hogy a [Főtéma] vagy a [Személyek] megtalálja a területet.",
          "Húzza a maszk fogantyúit a fotón, majd mozgassa a csúszkáit, például [Fényerő] vagy [Melegség].",
          "Kapcsolja be a [Terület mutatása] lehetőséget, hogy lássa, mit fed a maszk, a [Minden más] pedig "
          "megfordítja."},
         "A lovas fotó jó kezdet: egy felülről húzott átmenet egy mozdulattal sötétíti a világos eget."},
        {"Foltok és por eltávolítása", "Kattintson egy foltra, és eltűnik.",
         "A [Foltok] a fotó egy közeli részével takarja el a por nyomát, egy bőrhibát vagy egy apró zavaró részt. "
         "Mint minden szerkesztés, később módosítható vagy eltávolítható.",
         {"Nyissa meg a fotót a [Szerkesztés] nézetben, és nyomja meg a {key:q} billentyűt, vagy kattintson a "
          "[Foltok] gombra.",
          "Kattintson egy foltra. A fotó egy közeli része eltakarja.",
          "Ha a folt nem illik, húzza a második kört egy jobb helyre.",
          "Ha végzett, nyomja meg a {key:enter} billentyűt."},
         "[Haladó] módban a [Vörös szem] sötétíti a vaku miatt pirosan világító szemeket."},
    }},
    .sample_caption = "Fotó, {size}",
    .samples = {{
        {"Kastély alkonyatkor", "A kék óra fénye melegítéshez vagy hűtéshez."},
        {"Régi utca éjjel", "Sötét jelenet világosításhoz a lámpák elvesztése nélkül."},
        {"Vitorlás naplementében", "Széles folyóparti horizont kiegyenesítéshez és kivágáshoz."},
        {"Levendulamező", "Erős színek stílusok kipróbálásához."},
        {"Ló az istállónál", "Világos ég, amelyet átmenetes maszkkal sötétíthet."},
        {"Kajakok a völgyben", "Mély zöldek az Auto és a színcsúszkák kipróbálásához."},
        {"Mező naplementében", "Meleg esti fény fekete-fehérré alakításhoz."},
    }},
    .cards = {{
        {"Fotótár", "Itt láthatók a mappák, az albumok és a legutóbbi importálás."},
        {"Munkaterületek", "Fotótár a kereséshez és rendezéshez, Szerkesztés a kijelölt fotó módosításához."},
        {"Szerkesztés", "Kezdje az Auto gombbal, aztán mozgassa a Fény és a Szín csúszkáit. Az eredeti soha nem "
                        "változik."},
        {"Exportálás", "A kijelölt fotókat a szerkesztésekkel új fájlokba menti. Az eredetik változatlanok "
                       "maradnak."},
        {"Csillagok", "Csak a kiválasztott vagy a legalább háromcsillagos fotókat mutatja."},
        {"Albumok", "Itt láthatók a mappák, az albumok és a legutóbbi importálás."},
        {"Stílusok", "Minden stílus a saját fotóján látszik. Egy kattintás kipróbálja, a második leveszi."},
        {"Kivágás", "Vágja le a széleket, és egyenesítse ki a horizontot."},
        {"Maszkok", "Csak az eget, egy arcot vagy egy festett részt módosítson."},
        {"Foltok", "Eltávolítja a port, a bőrhibákat és az apró zavaró részeket."},
    }},
};

}  // namespace shell::learn::content
