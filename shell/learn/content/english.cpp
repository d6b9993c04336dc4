/*
 * Supplies the text of the learning pages: the English table is written out here, and words()
 * picks one of seven tables by language index. The tables share the type Words, so a caller reads
 * the same fields whichever language it gets. Text and selection are kept apart: the table is
 * plain constant data, and words() returns a reference to it without building or changing
 * anything. English is also the fallback for an index outside the range, so a caller always gets a
 * table.
 */
#include "shell/learn/content/words.h"

namespace shell::learn::content {

// A topic is filled by position: title, one-line summary, introduction, a braced list of three to
// five steps, then a closing tip. The title, summary, introduction and tip are all plain text, so
// swapping two of them would put the wrong text in place without an obvious error. Neighbouring
// string literals join into one, which is how long sentences run over several lines; a comma
// missing between two steps would silently merge them. Square brackets enclose names of controls,
// and {key:…} holds a binding in the words format_keystroke reads: it turns "secondary-shift-i"
// into "Ctrl+Shift+I". In "{key:\\}" the key is a single backslash.
const Words kEnglish{
    .sections = {"Sort and find", "Light and colour", "Fix and frame"},
    .topics = {{
        {"Bring in your photos", "Add a folder or a camera card to your library.",
         "The library keeps track of your photos and your edits. Importing adds photos to it; your original files are "
         "never changed.",
         {"Press {key:secondary-shift-i} or click [Import photos], then choose photos or whole folders.",
          "Choose [Leave them where they are] for photos already on your computer, or [Copy into a folder] for a "
          "camera card.",
          "Start the import. The photos appear in the grid as they arrive, under [Last import] on the left.",
          "To try things first, open a photo from [Samples]: the whole trip comes in as the album Summer in Quebec."},
         "Raw camera files are skipped for now. Import the JPEG or HEIC versions the camera saved beside them."},
        {"Find your way around", "Library to sort, Edit to change, Slideshow to show.",
         "There are three workspaces, switched at the top of the window: [Library] for finding and sorting, [Edit] "
         "for changing one photo and [Slideshow] for showing them.",
         {"In [Library], choose [All photos], a folder or an album on the left.",
          "Press {key:g} for the grid, {key:e} to see one photo large, and {key:left} or {key:right} to move between "
          "photos.",
          "Use the filters above the grid, such as [Picked] or [3 stars and up], to see fewer photos.",
          "Press {key:d} to open the selected photo in [Edit], and {key:secondary-alt-1} to go back to [Library].",
          "Press {key:tab} to hide the side panels and give the photo the whole window."},
         "Press {key:secondary-/} to see every keyboard shortcut on one page."},
        {"Edit a photo", "Sliders that never change the original.",
         "Every edit is a set of slider positions kept in the library. The original file stays as it was, so you can "
         "go back at any time.",
         {"Select a photo and press {key:d} to open it in [Edit].",
          "Press [Auto] ({key:secondary-shift-u}) for a starting point based on the photo itself.",
          "Fine-tune [Brightness], [Contrast] and [Shadows] under [Light], then [Warmth] and [Saturation] under "
          "[Colour].",
          "Press {key:\\} to see the photo as it was taken, or click [Before and after].",
          "Double-click a slider to reset it. [Reset] ({key:secondary-shift-r}) takes every edit off."},
         "{key:secondary-z} undoes one step at a time, and the [History] tab on the left lists every change."},
        {"Export and share", "New files with your edits, at the right size.",
         "Export writes new files with your edits applied. The originals are not touched, so you can export as often "
         "as you like.",
         {"Select one or more photos and press {key:secondary-shift-e}, or click [Export] at the top right.",
          "Pick a ready-made choice such as [For the web] or [For Instagram], or set the [Size] and [Quality] "
          "yourself.",
          "Add a [Watermark] if the photos will be shared publicly.",
          "Choose a folder and export. A message tells you when the files are ready."},
         "{key:secondary-alt-shift-e} exports again with the last settings, which is quick for a series."},
        {"Rate and pick your best", "Stars, flags and colours sort the keepers from the rest.",
         "Go through a shoot once and mark what you want to keep. Then let the filters show only those photos.",
         {"Press {key:1} to {key:5} to give stars and {key:0} to take them off.",
          "Press {key:p} to pick a photo and {key:x} to mark it not used. {key:u} clears the flag.",
          "Keys {key:6} to {key:9} add a colour label. Give each colour your own meaning, such as to print.",
          "Click [Picked] or [3 stars and up] above the grid to see only your best."},
         "Photos marked not used are not deleted. In [Advanced] mode, the [Not used] filter shows them again."},
        {"Compare look-alikes", "See similar photos together and keep the best one.",
         "When you took several shots of the same moment, putting them side by side makes the sharpest one easy to "
         "spot.",
         {"Click a photo, then hold Ctrl and click a similar one.",
          "Press {key:c} to see the two side by side. Double-click a spot to zoom both in on it.",
          "To look at more at once, select several and press {key:n}. Remove the ones you do not want.",
          "Pick the winner with {key:p} and mark the others with {key:x}."},
         "Press {key:e} to go back to one photo, or {key:g} for the grid."},
        {"Group photos in albums", "Albums, smart albums and keywords.",
         "Albums gather photos from any folder without moving them, and a photo can be in several albums.",
         {"Press {key:secondary-n} for a [New album] and give it a name.",
          "Select photos and choose [Add to album] to put them in.",
          "A smart album ({key:secondary-alt-n}) fills itself by rules, such as four stars and up or taken this year.",
          "Type keywords in the info panel on the right. [Keywords] on the left lists them all."},
         "The search finds photos by keyword, so a few words per photo save time later."},
        {"Fix a dark photo", "Bring back detail without losing the bright parts.",
         "Raise the shadows rather than the whole picture, and the bright parts, such as lamps and sky, keep their "
         "colour.",
         {"Open the photo in [Edit] and press [Auto].",
          "Raise [Shadows] until the dark areas show detail. Lower [Highlights] if bright parts turn white.",
          "If the whole photo is still too dark, raise [Brightness] a little.",
          "Press {key:j} to show lost detail: parts that turned pure white or pure black light up in colour."},
         "In [Simple] mode, [Brighten shadows] does step 2 in one click."},
        {"Try a look", "A whole style in one click, at the strength you like.",
         "A look sets many sliders at once, like a film or a mood. Each one is previewed on your own photo, so you "
         "see the result before you choose.",
         {"Open a photo in [Edit]. The [Looks] tab on the left shows each look on your photo.",
          "Click a look to try it, and click it again to take it off.",
          "Set how strongly it applies with [Strength].",
          "Like your own edits? [Save as a look] keeps them for other photos.",
          "To give other photos the same edits, {key:secondary-shift-c} copies them and {key:secondary-shift-v} "
          "pastes them."},
         "A look is just slider positions: after trying one, you can still change any slider."},
        {"Make it black and white", "Choose how each colour turns grey.",
         "Without colour, a photo lives on light and contrast. Deciding which colours turn light or dark grey gives "
         "the picture its shape.",
         {"Press {key:v}, or choose [Black and white] under [Colour] in [Edit].",
          "In [Advanced] mode, open [Colour mixer] and drag a colour's [Grey level] to make that colour lighter or "
          "darker.",
          "Raise [Contrast] for a bolder picture, or try the looks [Strong black and white] and [Sepia]."},
         "Skies turn dramatic when you darken blue in the mixer."},
        {"Straighten and crop", "Level the horizon and frame what matters.",
         "A level horizon and a tighter frame often help a photo more than any colour change. Cropping never deletes "
         "anything: you can change it later.",
         {"Open the photo in [Edit] and press {key:r} or click [Crop].",
          "Click [Level it] to straighten the horizon automatically, or drag [Straighten] yourself.",
          "Pick a [Shape], such as 4:5 for Instagram, or [As taken] to keep the original one.",
          "Drag the corners or move the frame, then press {key:enter}."},
         "Open [Crop] again at any time to change the frame; the parts you cut away are still there."},
        {"Change only part of a photo", "Darken a sky, lift a face, paint where you need it.",
         "A mask limits a change to one area. Each mask has its own sliders, so a bright sky and a dark field can "
         "each get what they need.",
         {"Open the photo in [Edit] and press {key:m} or click [Masks].",
          "Add a [Gradient] for a sky, a [Circle] for a face, or a [Brush] to paint an area.",
          "Or let [Subject] or [People] find the area for you.",
          "Drag the mask's handles on the photo, then move its sliders, such as [Brightness] or [Warmth].",
          "Turn on [Show the area] to see what the mask covers, and [Everything else] to flip it."},
         "The horse photo is a good start: a gradient from the top darkens its bright sky in one drag."},
        {"Remove spots and dust", "Click a spot and it is covered.",
         "[Spots] covers dust on the lens, a blemish or a small distraction with a nearby part of the photo. Like "
         "every edit, it can be changed or removed later.",
         {"Open the photo in [Edit] and press {key:q} or click [Spots].",
          "Click a spot. It is covered with a nearby part of the photo.",
          "If the patch does not match, drag the second circle to a better area.",
          "Press {key:enter} when you are done."},
         "In [Advanced] mode, [Red eye] darkens eyes that a flash lit red."},
    }},
    .sample_caption = "Photo, {size}",
    .samples = {{
        {"Château at dusk", "Blue hour light to warm up or cool down."},
        {"Old street at night", "A dark scene to brighten without losing the lamps."},
        {"Sailboat at sunset", "A wide river horizon to straighten and crop."},
        {"Lavender field", "Strong colours to try looks on."},
        {"Horse by the stable", "A bright sky to darken with a gradient mask."},
        {"Kayaks in the valley", "Deep greens to try Auto and the Colour sliders on."},
        {"Field at sunset", "Warm evening light to turn black and white."},
    }},
    .cards = {{
        {"Library", "Folders, albums and your last import are listed here."},
        {"Workspaces", "Library to find and sort, Edit to change the selected photo."},
        {"Edit", "Start with Auto, then move the Light and Colour sliders. The original is never changed."},
        {"Export", "Saves the selected photos with your edits as new files. The originals stay as they are."},
        {"Stars", "Show only picked photos or the ones with three stars and up."},
        {"Albums", "Folders, albums and your last import are listed here."},
        {"Looks", "Each look is shown on your photo. Click one to try it, again to take it off."},
        {"Crop", "Cut away the edges and straighten the horizon."},
        {"Masks", "Change only the sky, a face or any part you paint."},
        {"Spots", "Removes dust, blemishes and small distractions."},
    }},
};

// The index has the meaning given in shell/language.h, so the value of language_index() can be
// passed straight in: 4 returns the Hungarian table, while -1 and 7 both return the English one.
// The result refers to a table with static storage, so the caller need not copy it or free it. It
// does not follow a later change of language, though: a reference obtained for index 1 stays
// German after set_language_index(4), and words() must be called again to get the Hungarian text.
const Words& words(int language) {
  // The position in this array is the language index, so the order must be that of kCodes in
  // shell/language.cpp: English, German, French, Spanish, Hungarian, Slovak, Romanian. Swapping
  // two entries would still compile, since they all have the same type, but would show one
  // language's pages under another's setting. The array holds addresses, not copies, so the texts
  // exist once and the array itself is set up a single time.
  static const Words* const kAll[] = {&kEnglish, &kGerman, &kFrench, &kSpanish, &kHungarian, &kSlovak, &kRomanian};
  // Both bounds are tested before the array is indexed, because a negative or too large index
  // would read outside it. The 7 is the number of entries in kAll and equals kLanguageCount. A
  // further language therefore needs its table added to kAll and this bound raised together: with
  // the bound left at 7, index 7 would keep giving English, and with only the bound raised, it
  // would read past the end.
  return language >= 0 && language < 7 ? *kAll[language] : kEnglish;
}

}  // namespace shell::learn::content
