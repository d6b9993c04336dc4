/*
 * Provides the Slovak learning text as one constant made purely of literals, with neither
 * functions nor mutable state. The parts lean on one another through wording alone: steps repeat
 * control names across several topics, cards restate the topics briefly, and some tips point at a
 * sample photo or a numbered step. Nothing in the code checks these links, so renaming a control
 * means searching the whole table, including the cards, where the names appear without brackets.
 * Step lists vary from three to five entries, so code that reads them cannot assume a fixed number
 * of filled steps.
 */
#include "shell/learn/content/words.h"

namespace shell::learn::content {

// Bracketed labels keep their basic form even where Slovak grammar would inflect them, as in "v
// [Úpravy]" or "do [Knižnica]", so the text matches one spelling of each name; plain prose is
// inflected normally. [Svetlo] is the group of light controls and [Svetlá] the control lowered
// when bright parts turn white, so the two are not interchangeable. In {key:\\} the doubled
// backslash is a C++ escape that yields a single backslash in the stored string. The masking tip
// about the horse photo relies on the fifth sample, "Kôň pri stajni", whose description also
// suggests a gradient mask; replacing that sample means rewriting the tip.
const Words kSlovak{
    .sections = {"Triedenie a hľadanie", "Svetlo a farba", "Oprava a orezanie"},
    .topics = {{
        {"Prineste svoje fotky", "Pridajte do knižnice priečinok alebo pamäťovú kartu.",
         "Knižnica si pamätá vaše fotky aj úpravy. Importovaním do nej pridávate fotky; pôvodné súbory sa nikdy "
         "nezmenia.",
         {"Stlačte {key:secondary-shift-i} alebo kliknite na [Importovať fotky] a vyberte fotky alebo celé "
          "priečinky.",
          "Pre fotky, ktoré už máte v počítači, vyberte [Nechať ich tam, kde sú], pre pamäťovú kartu [Kopírovať do "
          "priečinka].",
          "Spustite import. Fotky sa postupne objavujú v mriežke, vľavo pod [Posledný import].",
          "Ak si to chcete najprv vyskúšať, otvorte fotku zo [Vzorky]: celý výlet príde ako album Leto v Quebecu."},
         "Súbory raw z fotoaparátu sa zatiaľ preskakujú. Importujte verzie JPEG alebo HEIC, ktoré fotoaparát uložil "
         "vedľa nich."},
        {"Zorientujte sa", "Knižnica na triedenie, Úpravy na zmeny, Prezentácia na ukazovanie.",
         "Sú tri pracovné priestory, prepínajú sa v hornej časti okna: [Knižnica] na hľadanie a triedenie, [Úpravy] "
         "na zmenu jednej fotky a [Prezentácia] na ich ukazovanie.",
         {"V [Knižnica] vyberte vľavo [Všetky fotky], priečinok alebo album.",
          "Stlačte {key:g} pre mriežku, {key:e} pre jednu veľkú fotku a {key:left} alebo {key:right} na presun "
          "medzi fotkami.",
          "Filtrami nad mriežkou, napríklad [Vybrané] alebo [3 hviezdičky a viac], zobrazíte menej fotiek.",
          "Stlačte {key:d} na otvorenie vybranej fotky v [Úpravy] a {key:secondary-alt-1} na návrat do [Knižnica].",
          "Stlačte {key:tab}, aby ste skryli bočné panely a dali fotke celé okno."},
         "Stlačte {key:secondary-/} a uvidíte všetky klávesové skratky na jednej stránke."},
        {"Úprava fotky", "Posuvníky, ktoré nikdy nezmenia originál.",
         "Každá úprava je súbor polôh posuvníkov uložený v knižnici. Pôvodný súbor zostáva taký, aký bol, takže sa "
         "môžete kedykoľvek vrátiť.",
         {"Vyberte fotku a stlačte {key:d}, aby sa otvorila v [Úpravy].",
          "Stlačte [Auto] ({key:secondary-shift-u}) pre východiskový bod podľa samotnej fotky.",
          "Dolaďte [Jas], [Kontrast] a [Tiene] v časti [Svetlo], potom [Teplota] a [Sýtosť] v časti [Farba].",
          "Stlačte {key:\\} a uvidíte fotku tak, ako bola nasnímaná, alebo kliknite na [Pred a po].",
          "Dvojklikom na posuvník ho vrátite na začiatok. [Obnoviť] ({key:secondary-shift-r}) odstráni všetky "
          "úpravy."},
         "{key:secondary-z} vracia po jednom kroku a karta [História] vľavo uvádza každú zmenu."},
        {"Export a zdieľanie", "Nové súbory s vašimi úpravami v správnej veľkosti.",
         "Export zapíše nové súbory s použitými úpravami. Originály zostanú nedotknuté, takže môžete exportovať, "
         "koľkokrát chcete.",
         {"Vyberte jednu alebo viac fotiek a stlačte {key:secondary-shift-e} alebo kliknite vpravo hore na "
          "[Exportovať].",
          "Zvoľte hotovú voľbu ako [Na web] alebo [Na Instagram], alebo si sami nastavte [Veľkosť] a [Kvalita].",
          "Ak budú fotky zdieľané verejne, pridajte [Vodoznak].",
          "Vyberte priečinok a exportujte. Správa vám povie, kedy sú súbory hotové."},
         "{key:secondary-alt-shift-e} exportuje znova s poslednými nastaveniami, čo je pri sérii rýchle."},
        {"Hodnoťte a vyberte najlepšie", "Hviezdičky, značky a farby oddelia to dobré od ostatného.",
         "Prejdite fotenie raz a označte, čo si chcete nechať. Potom nechajte filtre ukázať len tie fotky.",
         {"Stlačením {key:1} až {key:5} dáte hviezdičky, {key:0} ich odstráni.",
          "Stlačte {key:p} na výber fotky a {key:x} na jej označenie ako nepoužitej. {key:u} značku zruší.",
          "Klávesy {key:6} až {key:9} pridajú farebný štítok. Dajte každej farbe vlastný význam, napríklad na tlač.",
          "Kliknite nad mriežkou na [Vybrané] alebo [3 hviezdičky a viac] a uvidíte len to najlepšie."},
         "Fotky označené ako nepoužité sa nemažú. V režime [Pokročilý] ich filter [Nepoužité] znova ukáže."},
        {"Porovnajte podobné fotky", "Pozrite si podobné fotky spolu a nechajte si najlepšiu.",
         "Keď ste ten istý okamih odfotili viackrát, vedľa seba ľahko spoznáte najostrejšiu fotku.",
         {"Kliknite na fotku, potom podržte Ctrl a kliknite na podobnú.",
          "Stlačte {key:c} a uvidíte obe vedľa seba. Dvojklikom na miesto priblížite obe naň.",
          "Ak chcete vidieť viac naraz, vyberte niekoľko a stlačte {key:n}. Odstráňte tie, ktoré nechcete.",
          "Víťaza vyberte pomocou {key:p} a ostatné označte pomocou {key:x}."},
         "Stlačte {key:e} na návrat k jednej fotke alebo {key:g} pre mriežku."},
        {"Zoskupte fotky do albumov", "Albumy, inteligentné albumy a kľúčové slová.",
         "Albumy zhromažďujú fotky z ľubovoľného priečinka bez presúvania a jedna fotka môže byť vo viacerých "
         "albumoch.",
         {"Stlačte {key:secondary-n} pre [Nový album] a pomenujte ho.",
          "Vyberte fotky a zvoľte [Pridať do albumu].",
          "Inteligentný album ({key:secondary-alt-n}) sa plní sám podľa pravidiel, napríklad štyri hviezdičky a viac "
          "alebo nasnímané tento rok.",
          "Napíšte kľúčové slová do informačného panela vpravo. [Kľúčové slová] vľavo ich uvádzajú všetky."},
         "Hľadanie nájde fotky podľa kľúčových slov, takže pár slov pri každej fotke neskôr ušetrí čas."},
        {"Oprava tmavej fotky", "Vráťte detaily bez straty svetlých častí.",
         "Zosvetlite tiene namiesto celého obrázka a svetlé časti, ako lampy a obloha, si zachovajú farbu.",
         {"Otvorte fotku v [Úpravy] a stlačte [Auto].",
          "Zvyšujte [Tiene], kým tmavé miesta neukážu detaily. Ak svetlé časti zbelejú, znížte [Svetlá].",
          "Ak je celá fotka stále pritmavá, trochu zvýšte [Jas].",
          "Stlačte {key:j} a uvidíte stratené detaily: časti, ktoré sú čisto biele alebo čisto čierne, sa rozsvietia "
          "farebne."},
         "V režime [Jednoduchý] urobí [Zosvetliť tiene] krok 2 jedným kliknutím."},
        {"Vyskúšajte štýl", "Celý štýl jedným kliknutím, v sile, akú chcete.",
         "Štýl nastaví naraz veľa posuvníkov, ako film alebo nálada. Každý sa ukáže na vašej vlastnej fotke, takže "
         "výsledok vidíte ešte pred výberom.",
         {"Otvorte fotku v [Úpravy]. Karta [Štýly] vľavo ukazuje každý štýl na vašej fotke.",
          "Kliknutím štýl vyskúšate a ďalším kliknutím ho odstránite.",
          "Pomocou [Sila] nastavíte, ako silno pôsobí.",
          "Páčia sa vám vlastné úpravy? [Uložiť ako štýl] ich zachová pre iné fotky.",
          "Ak chcete dať iným fotkám rovnaké úpravy, {key:secondary-shift-c} ich skopíruje a "
          "{key:secondary-shift-v} ich vloží."},
         "Štýl sú len polohy posuvníkov: aj po vyskúšaní môžete zmeniť ktorýkoľvek posuvník."},
        {"Čiernobiela fotka", "Rozhodnite, ako sa každá farba zmení na sivú.",
         "Bez farby žije fotka zo svetla a kontrastu. Keď určíte, ktoré farby budú svetlo- či tmavosivé, dáte "
         "obrázku tvar.",
         {"Stlačte {key:v} alebo v [Úpravy] zvoľte [Čiernobiela] v časti [Farba].",
          "V režime [Pokročilý] otvorte [Mixér farieb] a potiahnite [Úroveň sivej] farby, aby bola svetlejšia alebo "
          "tmavšia.",
          "Zvýšte [Kontrast] pre výraznejší obrázok alebo skúste štýly [Výrazná čiernobiela] a [Sépia]."},
         "Obloha bude dramatická, keď v mixéri stmavíte modrú."},
        {"Vyrovnanie a orezanie", "Vyrovnajte horizont a orámujte to podstatné.",
         "Rovný horizont a tesnejší záber často pomôžu fotke viac než akákoľvek zmena farieb. Orezanie nikdy nič "
         "nezmaže: neskôr ho môžete zmeniť.",
         {"Otvorte fotku v [Úpravy] a stlačte {key:r} alebo kliknite na [Orezať].",
          "Kliknite na [Vyrovnať] pre automatické vyrovnanie horizontu alebo sami potiahnite [Narovnanie].",
          "Zvoľte [Tvar], napríklad 4:5 pre Instagram, alebo [Ako pri snímaní] na zachovanie pôvodného.",
          "Potiahnite rohy alebo posuňte rám a potom stlačte {key:enter}."},
         "[Orezať] môžete kedykoľvek znova otvoriť a zmeniť rám; odrezané časti sú stále tam."},
        {"Zmeňte len časť fotky", "Stmavte oblohu, zosvetlite tvár, maľujte, kde treba.",
         "Maska obmedzí zmenu na jednu oblasť. Každá maska má vlastné posuvníky, takže svetlá obloha aj tmavé pole "
         "dostanú, čo potrebujú.",
         {"Otvorte fotku v [Úpravy] a stlačte {key:m} alebo kliknite na [Masky].",
          "Pridajte [Prechod] pre oblohu, [Kruh] pre tvár alebo [Štetec] na maľovanie oblasti.",
          "Alebo nechajte [Objekt] či [Osoby] nájsť oblasť za vás.",
          "Potiahnite úchyty masky na fotke a potom posuňte jej posuvníky, napríklad [Jas] alebo [Teplota].",
          "Zapnite [Ukázať oblasť] a uvidíte, čo maska pokrýva, a [Všetko ostatné] ju obráti."},
         "Fotka koňa je dobrý začiatok: prechod zhora stmaví jej svetlú oblohu jedným ťahom."},
        {"Odstráňte škvrny a prach", "Kliknite na škvrnu a je zakrytá.",
         "[Škvrny] zakryjú prach na objektíve, vadu pleti alebo malý rušivý prvok blízkou časťou fotky. Ako každú "
         "úpravu ich môžete neskôr zmeniť alebo odstrániť.",
         {"Otvorte fotku v [Úpravy] a stlačte {key:q} alebo kliknite na [Škvrny].",
          "Kliknite na škvrnu. Zakryje ju blízka časť fotky.",
          "Ak záplata nesedí, potiahnite druhý kruh na lepšie miesto.",
          "Keď skončíte, stlačte {key:enter}."},
         "V režime [Pokročilý] stmavia [Červené oči] oči, ktoré blesk rozsvietil načerveno."},
    }},
    .sample_caption = "Fotka, {size}",
    .samples = {{
        {"Zámok za súmraku", "Svetlo modrej hodiny na oteplenie alebo ochladenie."},
        {"Stará ulica v noci", "Tmavá scéna na zosvetlenie bez straty lámp."},
        {"Plachetnica pri západe slnka", "Široký riečny horizont na vyrovnanie a orezanie."},
        {"Levanduľové pole", "Výrazné farby na skúšanie štýlov."},
        {"Kôň pri stajni", "Svetlá obloha na stmavenie prechodovou maskou."},
        {"Kajaky v údolí", "Sýta zeleň na vyskúšanie Auto a farebných posuvníkov."},
        {"Pole pri západe slnka", "Teplé večerné svetlo na premenu na čiernobielu."},
    }},
    .cards = {{
        {"Knižnica", "Tu sú priečinky, albumy a váš posledný import."},
        {"Pracovné priestory", "Knižnica na hľadanie a triedenie, Úpravy na zmenu vybranej fotky."},
        {"Úpravy", "Začnite tlačidlom Auto, potom posúvajte posuvníky Svetlo a Farba. Originál sa nikdy nezmení."},
        {"Export", "Uloží vybrané fotky s vašimi úpravami ako nové súbory. Originály zostanú, ako sú."},
        {"Hviezdičky", "Zobrazte len vybrané fotky alebo tie s tromi hviezdičkami a viac."},
        {"Albumy", "Tu sú priečinky, albumy a váš posledný import."},
        {"Štýly", "Každý štýl sa ukáže na vašej fotke. Kliknutím ho vyskúšate, ďalším odstránite."},
        {"Orezanie", "Odrežte okraje a vyrovnajte horizont."},
        {"Masky", "Zmeňte len oblohu, tvár alebo časť, ktorú namaľujete."},
        {"Škvrny", "Odstráni prach, vady a malé rušivé prvky."},
    }},
};

}  // namespace shell::learn::content
