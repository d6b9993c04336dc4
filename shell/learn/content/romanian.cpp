/*
 * Holds the Romanian learning text as a single constant, filled member by member in the order
 * sections, topics, sample caption, samples, cards. Designated initializers must follow the
 * declaration order of the members, so these blocks cannot be rearranged here alone. A const
 * object at namespace scope has internal linkage unless an earlier declaration makes it extern,
 * which is why a declaration seen through the header matters if other units are to link to it. The
 * literals have no encoding prefix, so the accented letters reach the program intact only when the
 * source is read and compiled with a character set that holds them, such as UTF-8.
 */
#include "shell/learn/content/words.h"

namespace shell::learn::content {

// Neighbouring literals join into one string and only a comma ends an entry: the first topic's
// step list has six literals but three separating commas, hence four steps. Dropping a comma still
// compiles and fuses two steps, and the space before a closing quote is what keeps words apart at
// a join. [Lumină] names the group holding brightness, contrast and shadows, whereas [Lumini] is
// the control lowered when bright parts turn white; one letter separates them. The reader is
// addressed with the informal "tu", so new sentences should use forms like "Apasă". The library
// and album cards share the same body sentence, so edit both together.
const Words kRomanian{
    .sections = {"Sortare și căutare", "Lumină și culoare", "Corectare și încadrare"},
    .topics = {{
        {"Adu-ți fotografiile", "Adaugă un dosar sau un card de cameră în bibliotecă.",
         "Biblioteca ține evidența fotografiilor și a editărilor tale. Importul adaugă fotografii în ea; fișierele "
         "originale nu se schimbă niciodată.",
         {"Apasă {key:secondary-shift-i} sau fă clic pe [Importă fotografii], apoi alege fotografii sau dosare "
          "întregi.",
          "Alege [Lasă-le unde sunt] pentru fotografiile aflate deja pe computer sau [Copiază într-un dosar] pentru "
          "un card de cameră.",
          "Pornește importul. Fotografiile apar în grilă pe măsură ce sosesc, sub [Ultimul import] în stânga.",
          "Ca să încerci întâi, deschide o fotografie din [Mostre]: toată călătoria vine ca albumul Vară în Quebec."},
         "Fișierele raw ale camerei sunt omise deocamdată. Importă versiunile JPEG sau HEIC salvate de cameră lângă "
         "ele."},
        {"Orientează-te", "Bibliotecă pentru sortare, Editare pentru schimbări, Prezentare pentru arătat.",
         "Există trei spații de lucru, comutate în partea de sus a ferestrei: [Bibliotecă] pentru căutare și "
         "sortare, [Editare] pentru schimbarea unei fotografii și [Prezentare] pentru a le arăta.",
         {"În [Bibliotecă], alege în stânga [Toate fotografiile], un dosar sau un album.",
          "Apasă {key:g} pentru grilă, {key:e} pentru o fotografie mare și {key:left} sau {key:right} pentru a trece "
          "de la o fotografie la alta.",
          "Folosește filtrele de deasupra grilei, cum ar fi [Alese] sau [Minimum 3 stele], ca să vezi mai puține "
          "fotografii.",
          "Apasă {key:d} ca să deschizi fotografia selectată în [Editare] și {key:secondary-alt-1} ca să revii la "
          "[Bibliotecă].",
          "Apasă {key:tab} ca să ascunzi panourile laterale și să lași fotografiei toată fereastra."},
         "Apasă {key:secondary-/} ca să vezi toate scurtăturile de tastatură pe o singură pagină."},
        {"Editează o fotografie", "Glisoare care nu schimbă niciodată originalul.",
         "Fiecare editare este un set de poziții ale glisoarelor păstrat în bibliotecă. Fișierul original rămâne cum "
         "era, așa că poți reveni oricând.",
         {"Selectează o fotografie și apasă {key:d} ca s-o deschizi în [Editare].",
          "Apasă [Auto] ({key:secondary-shift-u}) pentru un punct de pornire bazat pe fotografia însăși.",
          "Reglează fin [Luminozitate], [Contrast] și [Umbre] la [Lumină], apoi [Căldură] și [Saturație] la "
          "[Culoare].",
          "Apasă {key:\\} ca să vezi fotografia așa cum a fost făcută sau fă clic pe [Înainte și după].",
          "Dublu clic pe un glisor îl resetează. [Resetează] ({key:secondary-shift-r}) scoate toate editările."},
         "{key:secondary-z} anulează câte un pas, iar fila [Istoric] din stânga arată fiecare schimbare."},
        {"Exportă și distribuie", "Fișiere noi cu editările tale, la dimensiunea potrivită.",
         "Exportul scrie fișiere noi cu editările aplicate. Originalele nu sunt atinse, așa că poți exporta ori de "
         "câte ori vrei.",
         {"Selectează una sau mai multe fotografii și apasă {key:secondary-shift-e} sau fă clic pe [Exportă] sus în "
          "dreapta.",
          "Alege o variantă gata făcută, cum ar fi [Pentru web] sau [Pentru Instagram], ori setează singur "
          "[Dimensiune] și [Calitate].",
          "Adaugă un [Filigran] dacă fotografiile vor fi distribuite public.",
          "Alege un dosar și exportă. Un mesaj îți spune când fișierele sunt gata."},
         "{key:secondary-alt-shift-e} exportă din nou cu ultimele setări, rapid pentru o serie."},
        {"Notează și alege-le pe cele mai bune", "Stelele, marcajele și culorile despart păstrătoarele de rest.",
         "Parcurge o ședință o dată și marchează ce vrei să păstrezi. Apoi lasă filtrele să arate doar acele "
         "fotografii.",
         {"Apasă de la {key:1} la {key:5} ca să dai stele și {key:0} ca să le scoți.",
          "Apasă {key:p} ca să alegi o fotografie și {key:x} ca s-o marchezi ca nefolosită. {key:u} șterge marcajul.",
          "Tastele de la {key:6} la {key:9} adaugă o etichetă de culoare. Dă fiecărei culori propriul sens, de "
          "exemplu de tipărit.",
          "Fă clic pe [Alese] sau [Minimum 3 stele] deasupra grilei ca să vezi doar ce e mai bun."},
         "Fotografiile marcate ca nefolosite nu sunt șterse. În modul [Avansat], filtrul [Nefolosite] le arată din "
         "nou."},
        {"Compară fotografii asemănătoare", "Vezi fotografiile asemănătoare împreună și păstreaz-o pe cea mai bună.",
         "Când ai făcut mai multe cadre ale aceluiași moment, puse una lângă alta e ușor de văzut cea mai clară.",
         {"Fă clic pe o fotografie, apoi ține apăsat Ctrl și fă clic pe una asemănătoare.",
          "Apasă {key:c} ca să le vezi pe amândouă alăturate. Dublu clic pe un punct le mărește pe amândouă acolo.",
          "Ca să vezi mai multe deodată, selectează câteva și apasă {key:n}. Scoate-le pe cele pe care nu le vrei.",
          "Alege câștigătoarea cu {key:p} și marchează-le pe celelalte cu {key:x}."},
         "Apasă {key:e} ca să revii la o singură fotografie sau {key:g} pentru grilă."},
        {"Grupează fotografiile în albume", "Albume, albume inteligente și cuvinte cheie.",
         "Albumele adună fotografii din orice dosar fără să le mute, iar o fotografie poate fi în mai multe albume.",
         {"Apasă {key:secondary-n} pentru un [Album nou] și dă-i un nume.",
          "Selectează fotografii și alege [Adaugă în album] ca să le pui acolo.",
          "Un album inteligent ({key:secondary-alt-n}) se umple singur după reguli, cum ar fi minimum patru stele "
          "sau făcute anul acesta.",
          "Scrie cuvinte cheie în panoul de informații din dreapta. [Cuvinte cheie] din stânga le arată pe toate."},
         "Căutarea găsește fotografii după cuvinte cheie, așa că puține cuvinte la fiecare fotografie economisesc "
         "timp mai târziu."},
        {"Repară o fotografie întunecată", "Readu detaliile fără să pierzi părțile luminoase.",
         "Ridică umbrele în locul întregii imagini, iar părțile luminoase, cum ar fi lămpile și cerul, își păstrează "
         "culoarea.",
         {"Deschide fotografia în [Editare] și apasă [Auto].",
          "Ridică [Umbre] până când zonele întunecate arată detalii. Coboară [Lumini] dacă părțile luminoase devin "
          "albe.",
          "Dacă toată fotografia e încă prea întunecată, ridică puțin [Luminozitate].",
          "Apasă {key:j} ca să vezi detaliile pierdute: părțile devenite alb pur sau negru pur se aprind în culoare."},
         "În modul [Simplu], [Luminează umbrele] face pasul 2 dintr-un clic."},
        {"Încearcă un stil", "Un stil întreg dintr-un clic, la intensitatea care îți place.",
         "Un stil setează multe glisoare deodată, ca un film sau o atmosferă. Fiecare e previzualizat pe propria ta "
         "fotografie, așa că vezi rezultatul înainte să alegi.",
         {"Deschide o fotografie în [Editare]. Fila [Stiluri] din stânga arată fiecare stil pe fotografia ta.",
          "Fă clic pe un stil ca să-l încerci și încă o dată ca să-l scoți.",
          "Stabilește cât de puternic se aplică cu [Intensitate].",
          "Îți plac propriile editări? [Salvează ca stil] le păstrează pentru alte fotografii.",
          "Ca să dai altor fotografii aceleași editări, {key:secondary-shift-c} le copiază și {key:secondary-shift-v} "
          "le lipește."},
         "Un stil înseamnă doar poziții de glisoare: după ce încerci unul, poți schimba în continuare orice glisor."},
        {"Fă-o alb-negru", "Alege cum devine gri fiecare culoare.",
         "Fără culoare, o fotografie trăiește din lumină și contrast. Hotărând ce culori devin gri deschis sau "
         "închis, dai imaginii forma ei.",
         {"Apasă {key:v} sau alege [Alb-negru] la [Culoare] în [Editare].",
          "În modul [Avansat], deschide [Mixer de culori] și trage [Nivel de gri] al unei culori ca s-o faci mai "
          "deschisă sau mai închisă.",
          "Ridică [Contrast] pentru o imagine mai îndrăzneață sau încearcă stilurile [Alb-negru puternic] și "
          "[Sepia]."},
         "Cerul devine dramatic când închizi albastrul în mixer."},
        {"Îndreaptă și decupează", "Adu orizontul la nivel și încadrează ce contează.",
         "Un orizont drept și o încadrare mai strânsă ajută adesea o fotografie mai mult decât orice schimbare de "
         "culoare. Decuparea nu șterge niciodată nimic: o poți schimba mai târziu.",
         {"Deschide fotografia în [Editare] și apasă {key:r} sau fă clic pe [Decupare].",
          "Fă clic pe [Adu la nivel] ca să îndrepți orizontul automat sau trage singur [Îndreptare].",
          "Alege o [Formă], cum ar fi 4:5 pentru Instagram, sau [Ca la fotografiere] ca s-o păstrezi pe cea "
          "originală.",
          "Trage de colțuri sau mută cadrul, apoi apasă {key:enter}."},
         "Deschide [Decupare] din nou oricând ca să schimbi cadrul; părțile tăiate sunt încă acolo."},
        {"Schimbă doar o parte a fotografiei", "Întunecă un cer, luminează un chip, pictează unde ai nevoie.",
         "O mască limitează o schimbare la o zonă. Fiecare mască are glisoarele ei, așa că un cer luminos și un câmp "
         "întunecat primesc fiecare ce le trebuie.",
         {"Deschide fotografia în [Editare] și apasă {key:m} sau fă clic pe [Măști].",
          "Adaugă un [Gradient] pentru un cer, un [Cerc] pentru un chip sau o [Pensulă] ca să pictezi o zonă.",
          "Sau lasă [Subiect] ori [Persoane] să găsească zona pentru tine.",
          "Trage de mânerele măștii pe fotografie, apoi mișcă glisoarele ei, cum ar fi [Luminozitate] sau [Căldură].",
          "Pornește [Arată zona] ca să vezi ce acoperă masca și [Tot restul] ca s-o inversezi."},
         "Fotografia cu calul e un început bun: un gradient de sus îi întunecă cerul luminos dintr-o singură "
         "tragere."},
        {"Elimină petele și praful", "Fă clic pe o pată și e acoperită.",
         "[Pete] acoperă praful de pe obiectiv, o imperfecțiune sau un mic element deranjant cu o parte apropiată a "
         "fotografiei. Ca orice editare, poate fi schimbată sau scoasă mai târziu.",
         {"Deschide fotografia în [Editare] și apasă {key:q} sau fă clic pe [Pete].",
          "Fă clic pe o pată. E acoperită cu o parte apropiată a fotografiei.",
          "Dacă petecul nu se potrivește, trage al doilea cerc într-o zonă mai bună.",
          "Apasă {key:enter} când ai terminat."},
         "În modul [Avansat], [Ochi roșii] întunecă ochii pe care blițul i-a făcut roșii."},
    }},
    .sample_caption = "Fotografie, {size}",
    .samples = {{
        {"Castel la amurg", "Lumina orei albastre, de încălzit sau de răcit."},
        {"Stradă veche noaptea", "O scenă întunecată de luminat fără să pierzi felinarele."},
        {"Velier la apus", "Un orizont larg de râu de îndreptat și decupat."},
        {"Câmp de lavandă", "Culori puternice pe care să încerci stiluri."},
        {"Cal lângă grajd", "Un cer luminos de întunecat cu o mască gradient."},
        {"Caiace în vale", "Verdețuri adânci pe care să încerci Auto și glisoarele de culoare."},
        {"Câmp la apus", "Lumină caldă de seară de transformat în alb-negru."},
    }},
    .cards = {{
        {"Bibliotecă", "Aici sunt dosarele, albumele și ultimul tău import."},
        {"Spații de lucru", "Bibliotecă pentru căutare și sortare, Editare pentru schimbarea fotografiei "
                            "selectate."},
        {"Editare", "Începe cu Auto, apoi mișcă glisoarele Lumină și Culoare. Originalul nu se schimbă niciodată."},
        {"Exportă", "Salvează fotografiile selectate cu editările tale ca fișiere noi. Originalele rămân cum sunt."},
        {"Stele", "Arată doar fotografiile alese sau pe cele cu minimum trei stele."},
        {"Albume", "Aici sunt dosarele, albumele și ultimul tău import."},
        {"Stiluri", "Fiecare stil e arătat pe fotografia ta. Fă clic pe unul ca să-l încerci, încă o dată ca să-l "
                    "scoți."},
        {"Decupare", "Taie marginile și îndreaptă orizontul."},
        {"Măști", "Schimbă doar cerul, un chip sau orice parte pe care o pictezi."},
        {"Pete", "Elimină praful, imperfecțiunile și micile elemente deranjante."},
    }},
};

}  // namespace shell::learn::content
