/*
 * Holds the French wording of a photo application's learning pages as one constant object, with no
 * functions and no state that changes. Text runs from section headings through topics to sample
 * photos and short cards about parts of the window. A topic reads in a fixed order: title,
 * one-line summary, introduction, a braced list of steps, then a closing tip. Shortcut tokens such
 * as {key:g}, bracketed control names and the {size} slot in the caption are stored as plain
 * characters, so whatever displays these strings has to interpret them. Entries carry no
 * identifier, only their position in the list.
 */
#include "shell/learn/content/words.h"

namespace shell::learn::content {

// Namespace-scope const gives internal linkage by default, so other source files can use this
// object only through an extern declaration seen before it. Adjacent literals join with nothing
// between them: "[Dernière " and "importation]" become one label only because the first piece ends
// in a space. A comma lost between two steps would likewise merge them without an error. Keep step
// order where a tip counts on it: "l’étape 2" in the dark photo topic means the step that raises
// [Ombres]. In {key:\\} the escape yields a single backslash. The Photothèque and Albums cards
// repeat one sentence, so edit both.
const Words kFrench{
    .sections = {"Trier et retrouver", "Lumière et couleur", "Corriger et cadrer"},
    .topics = {{
        {"Importer vos photos", "Ajoutez un dossier ou une carte mémoire à votre photothèque.",
         "La photothèque garde la trace de vos photos et de vos retouches. L’importation y ajoute des photos ; vos "
         "fichiers d’origine ne sont jamais modifiés.",
         {"Appuyez sur {key:secondary-shift-i} ou cliquez sur [Importer des photos], puis choisissez des photos ou "
          "des dossiers entiers.",
          "Choisissez [Les laisser où elles sont] pour les photos déjà sur votre ordinateur, ou [Copier dans un "
          "dossier] pour une carte mémoire.",
          "Lancez l’importation. Les photos apparaissent dans la grille au fur et à mesure, sous [Dernière "
          "importation] à gauche.",
          "Pour essayer d’abord, ouvrez une photo depuis [Exemples] : tout le voyage arrive dans l’album Été au "
          "Québec."},
         "Les fichiers raw de l’appareil sont ignorés pour l’instant. Importez les versions JPEG ou HEIC que "
         "l’appareil a enregistrées à côté."},
        {"S’y retrouver", "Photothèque pour trier, Retouche pour modifier, Diaporama pour montrer.",
         "Il y a trois espaces de travail, à choisir en haut de la fenêtre : [Photothèque] pour retrouver et trier, "
         "[Retouche] pour modifier une photo et [Diaporama] pour les montrer.",
         {"Dans [Photothèque], choisissez [Toutes les photos], un dossier ou un album à gauche.",
          "Appuyez sur {key:g} pour la grille, {key:e} pour voir une photo en grand, et {key:left} ou {key:right} "
          "pour passer d’une photo à l’autre.",
          "Utilisez les filtres au-dessus de la grille, comme [Choisies] ou [3 étoiles et plus], pour voir moins de "
          "photos.",
          "Appuyez sur {key:d} pour ouvrir la photo sélectionnée dans [Retouche], et sur {key:secondary-alt-1} pour "
          "revenir à [Photothèque].",
          "Appuyez sur {key:tab} pour masquer les panneaux latéraux et laisser toute la fenêtre à la photo."},
         "Appuyez sur {key:secondary-/} pour voir tous les raccourcis clavier sur une seule page."},
        {"Retoucher une photo", "Des curseurs qui ne changent jamais l’original.",
         "Chaque retouche est un ensemble de positions de curseurs gardé dans la photothèque. Le fichier d’origine "
         "reste tel quel, vous pouvez donc revenir en arrière à tout moment.",
         {"Sélectionnez une photo et appuyez sur {key:d} pour l’ouvrir dans [Retouche].",
          "Appuyez sur [Auto] ({key:secondary-shift-u}) pour un point de départ tiré de la photo elle-même.",
          "Affinez [Luminosité], [Contraste] et [Ombres] sous [Lumière], puis [Chaleur] et [Saturation] sous "
          "[Couleur].",
          "Appuyez sur {key:\\} pour voir la photo telle qu’elle a été prise, ou cliquez sur [Avant et après].",
          "Double-cliquez sur un curseur pour le réinitialiser. [Réinitialiser] ({key:secondary-shift-r}) retire "
          "toutes les retouches."},
         "{key:secondary-z} annule une étape à la fois, et l’onglet [Historique] à gauche liste chaque "
         "modification."},
        {"Exporter et partager", "De nouveaux fichiers avec vos retouches, à la bonne taille.",
         "L’exportation écrit de nouveaux fichiers avec vos retouches appliquées. Les originaux ne sont pas touchés, "
         "vous pouvez donc exporter aussi souvent que vous le voulez.",
         {"Sélectionnez une ou plusieurs photos et appuyez sur {key:secondary-shift-e}, ou cliquez sur [Exporter] "
          "en haut à droite.",
          "Prenez un réglage tout prêt comme [Pour le web] ou [Pour Instagram], ou choisissez vous-même la [Taille] "
          "et la [Qualité].",
          "Ajoutez un [Filigrane] si les photos seront partagées publiquement.",
          "Choisissez un dossier et exportez. Un message vous indique quand les fichiers sont prêts."},
         "{key:secondary-alt-shift-e} exporte à nouveau avec les derniers réglages, pratique pour une série."},
        {"Noter et choisir les meilleures", "Étoiles, drapeaux et couleurs séparent les bonnes photos des autres.",
         "Parcourez une séance une fois et marquez ce que vous voulez garder. Laissez ensuite les filtres n’afficher "
         "que ces photos.",
         {"Appuyez sur {key:1} à {key:5} pour donner des étoiles et sur {key:0} pour les retirer.",
          "Appuyez sur {key:p} pour choisir une photo et sur {key:x} pour la marquer comme non retenue. {key:u} "
          "retire le drapeau.",
          "Les touches {key:6} à {key:9} ajoutent une étiquette de couleur. Donnez à chaque couleur votre propre "
          "sens, par exemple à imprimer.",
          "Cliquez sur [Choisies] ou [3 étoiles et plus] au-dessus de la grille pour ne voir que les meilleures."},
         "Les photos non retenues ne sont pas supprimées. En mode [Avancé], le filtre [Non retenues] les affiche de "
         "nouveau."},
        {"Comparer des photos semblables", "Voyez les photos semblables ensemble et gardez la meilleure.",
         "Quand vous avez pris plusieurs vues du même instant, les placer côte à côte permet de repérer facilement la "
         "plus nette.",
         {"Cliquez sur une photo, puis maintenez Ctrl et cliquez sur une photo semblable.",
          "Appuyez sur {key:c} pour voir les deux côte à côte. Double-cliquez sur un endroit pour zoomer sur les deux.",
          "Pour en voir davantage à la fois, sélectionnez-en plusieurs et appuyez sur {key:n}. Retirez celles dont "
          "vous ne voulez pas.",
          "Choisissez la gagnante avec {key:p} et marquez les autres avec {key:x}."},
         "Appuyez sur {key:e} pour revenir à une seule photo, ou sur {key:g} pour la grille."},
        {"Ranger les photos en albums", "Albums, albums intelligents et mots-clés.",
         "Les albums réunissent des photos de n’importe quel dossier sans les déplacer, et une photo peut figurer "
         "dans plusieurs albums.",
         {"Appuyez sur {key:secondary-n} pour un [Nouvel album] et donnez-lui un nom.",
          "Sélectionnez des photos et choisissez [Ajouter à l’album] pour les y mettre.",
          "Un album intelligent ({key:secondary-alt-n}) se remplit tout seul selon des règles, comme quatre étoiles "
          "et plus ou prises cette année.",
          "Saisissez des mots-clés dans le panneau d’informations à droite. [Mots-clés] à gauche les liste tous."},
         "La recherche retrouve les photos par mot-clé : quelques mots par photo font gagner du temps plus tard."},
        {"Corriger une photo sombre", "Retrouvez les détails sans perdre les parties claires.",
         "Éclaircissez les ombres plutôt que toute l’image : les parties claires, comme les lampes et le ciel, "
         "gardent leur couleur.",
         {"Ouvrez la photo dans [Retouche] et appuyez sur [Auto].",
          "Montez [Ombres] jusqu’à ce que les zones sombres montrent des détails. Baissez [Hautes lumières] si des "
          "parties claires deviennent blanches.",
          "Si toute la photo reste trop sombre, montez un peu la [Luminosité].",
          "Appuyez sur {key:j} pour montrer les détails perdus : les parties devenues blanc pur ou noir pur "
          "s’allument en couleur."},
         "En mode [Simple], [Éclaircir les ombres] fait l’étape 2 en un clic."},
        {"Essayer un style", "Tout un style en un clic, à l’intensité qui vous plaît.",
         "Un style règle de nombreux curseurs à la fois, comme un film ou une ambiance. Chacun est prévisualisé sur "
         "votre propre photo : vous voyez le résultat avant de choisir.",
         {"Ouvrez une photo dans [Retouche]. L’onglet [Styles] à gauche montre chaque style sur votre photo.",
          "Cliquez sur un style pour l’essayer, et cliquez de nouveau pour le retirer.",
          "Réglez son intensité avec [Intensité].",
          "Vos propres retouches vous plaisent ? [Enregistrer comme style] les garde pour d’autres photos.",
          "Pour donner les mêmes retouches à d’autres photos, {key:secondary-shift-c} les copie et "
          "{key:secondary-shift-v} les colle."},
         "Un style n’est que des positions de curseurs : après l’avoir essayé, vous pouvez encore changer n’importe "
         "quel curseur."},
        {"Passer en noir et blanc", "Choisissez comment chaque couleur devient grise.",
         "Sans couleur, une photo vit de lumière et de contraste. Décider quelles couleurs deviennent gris clair ou "
         "gris foncé donne sa forme à l’image.",
         {"Appuyez sur {key:v}, ou choisissez [Noir et blanc] sous [Couleur] dans [Retouche].",
          "En mode [Avancé], ouvrez le [Mélangeur de couleurs] et faites glisser le [Niveau de gris] d’une couleur "
          "pour l’éclaircir ou l’assombrir.",
          "Montez le [Contraste] pour une image plus affirmée, ou essayez les styles [Noir et blanc intense] et "
          "[Sépia]."},
         "Les ciels deviennent spectaculaires quand vous assombrissez le bleu dans le mélangeur."},
        {"Redresser et recadrer", "Mettez l’horizon à niveau et cadrez l’essentiel.",
         "Un horizon droit et un cadrage plus serré aident souvent une photo plus que n’importe quel changement de "
         "couleur. Le recadrage ne supprime jamais rien : vous pouvez le modifier plus tard.",
         {"Ouvrez la photo dans [Retouche] et appuyez sur {key:r} ou cliquez sur [Recadrer].",
          "Cliquez sur [Mettre à niveau] pour redresser l’horizon automatiquement, ou faites glisser [Redresser] "
          "vous-même.",
          "Choisissez une [Forme], comme 4:5 pour Instagram, ou [Comme à la prise de vue] pour garder celle "
          "d’origine.",
          "Faites glisser les coins ou déplacez le cadre, puis appuyez sur {key:enter}."},
         "Rouvrez [Recadrer] à tout moment pour changer le cadre ; les parties coupées sont toujours là."},
        {"Modifier une partie de la photo", "Assombrir un ciel, éclairer un visage, peindre là où il faut.",
         "Un masque limite une modification à une zone. Chaque masque a ses propres curseurs : un ciel clair et un "
         "champ sombre reçoivent chacun ce qu’il leur faut.",
         {"Ouvrez la photo dans [Retouche] et appuyez sur {key:m} ou cliquez sur [Masques].",
          "Ajoutez un [Dégradé] pour un ciel, un [Cercle] pour un visage, ou un [Pinceau] pour peindre une zone.",
          "Ou laissez [Sujet] ou [Personnes] trouver la zone pour vous.",
          "Faites glisser les poignées du masque sur la photo, puis réglez ses curseurs, comme [Luminosité] ou "
          "[Chaleur].",
          "Activez [Montrer la zone] pour voir ce que couvre le masque, et [Tout le reste] pour l’inverser."},
         "La photo du cheval est un bon début : un dégradé depuis le haut assombrit son ciel clair d’un seul geste."},
        {"Retirer taches et poussières", "Cliquez sur une tache et elle disparaît.",
         "[Taches] couvre la poussière sur l’objectif, une imperfection ou un petit détail gênant avec une partie "
         "voisine de la photo. Comme toute retouche, elle peut être modifiée ou retirée plus tard.",
         {"Ouvrez la photo dans [Retouche] et appuyez sur {key:q} ou cliquez sur [Taches].",
          "Cliquez sur une tache. Elle est couverte par une partie voisine de la photo.",
          "Si la pièce ne correspond pas, faites glisser le second cercle vers une meilleure zone.",
          "Appuyez sur {key:enter} quand vous avez terminé."},
         "En mode [Avancé], [Yeux rouges] assombrit les yeux qu’un flash a rendus rouges."},
    }},
    .sample_caption = "Photo, {size}",
    .samples = {{
        {"Château au crépuscule", "Une lumière d’heure bleue à réchauffer ou à refroidir."},
        {"Vieille rue la nuit", "Une scène sombre à éclaircir sans perdre les lampes."},
        {"Voilier au coucher du soleil", "Un large horizon de fleuve à redresser et recadrer."},
        {"Champ de lavande", "Des couleurs vives pour essayer des styles."},
        {"Cheval près de l’écurie", "Un ciel clair à assombrir avec un masque dégradé."},
        {"Kayaks dans la vallée", "Des verts profonds pour essayer Auto et les curseurs de couleur."},
        {"Champ au coucher du soleil", "Une chaude lumière du soir à passer en noir et blanc."},
    }},
    .cards = {{
        {"Photothèque", "Les dossiers, les albums et votre dernière importation sont listés ici."},
        {"Espaces de travail", "Photothèque pour retrouver et trier, Retouche pour modifier la photo sélectionnée."},
        {"Retouche", "Commencez par Auto, puis réglez les curseurs Lumière et Couleur. L’original n’est jamais "
                     "modifié."},
        {"Exporter", "Enregistre les photos sélectionnées avec vos retouches dans de nouveaux fichiers. Les "
                     "originaux restent tels quels."},
        {"Étoiles", "N’affichez que les photos choisies ou celles de trois étoiles et plus."},
        {"Albums", "Les dossiers, les albums et votre dernière importation sont listés ici."},
        {"Styles", "Chaque style est montré sur votre photo. Cliquez sur l’un pour l’essayer, encore pour le "
                   "retirer."},
        {"Recadrer", "Coupez les bords et redressez l’horizon."},
        {"Masques", "Modifiez seulement le ciel, un visage ou une partie que vous peignez."},
        {"Taches", "Retire la poussière, les imperfections et les petits détails gênants."},
    }},
};

}  // namespace shell::learn::content
