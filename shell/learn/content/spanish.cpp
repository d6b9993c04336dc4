/*
 * Holds the Spanish wording of the learn content as a single constant table, with no code that
 * runs on it here. The entries carry no ids: topics, samples and cards are told apart only by
 * their place in the arrays, so a translated entry must sit at the same index as its counterpart
 * in the other languages. Topic articles are written in the learn markup, which
 * render_learn_markup turns into plain text with spans for labels and keys. The views point at
 * string literals, so they stay valid for the whole run of the program.
 */
#include "shell/learn/content/words.h"

namespace shell::learn::content {

// The declaration in words.h gives this constant external linkage; without it a const at namespace
// scope would be private to this file. Designated members must keep the order of Words. The arrays
// are fixed at 3, 13, 7 and 10 entries: one too many fails to compile, but a missing last one
// silently becomes empty text. Neighbouring literals join, so a wrapped sentence needs its space
// before the break, and a lost comma between two steps merges them into one. Text inside {key:...}
// is a binding such as secondary-shift-i, not wording, and stays untranslated, as does {size}.
const Words kSpanish{
    .sections = {"Ordenar y encontrar", "Luz y color", "Corregir y encuadrar"},
    .topics = {{
        {"Trae tus fotos", "Añade una carpeta o una tarjeta de la cámara a tu fototeca.",
         "La fototeca lleva la cuenta de tus fotos y tus ediciones. Importar añade fotos; tus archivos originales "
         "nunca se modifican.",
         {"Pulsa {key:secondary-shift-i} o haz clic en [Importar fotos] y elige fotos o carpetas enteras.",
          "Elige [Dejarlas donde están] para fotos que ya están en tu ordenador, o [Copiar a una carpeta] para una "
          "tarjeta de la cámara.",
          "Empieza la importación. Las fotos aparecen en la cuadrícula a medida que llegan, en [Última importación] "
          "a la izquierda.",
          "Para probar primero, abre una foto de [Muestras]: todo el viaje llega como el álbum Verano en Quebec."},
         "Por ahora se omiten los archivos raw de la cámara. Importa las versiones JPEG o HEIC que la cámara guardó "
         "junto a ellos."},
        {"Orientarte", "Fototeca para ordenar, Edición para cambiar, Presentación para mostrar.",
         "Hay tres espacios de trabajo, que se cambian en la parte superior de la ventana: [Fototeca] para buscar y "
         "ordenar, [Edición] para cambiar una foto y [Presentación] para mostrarlas.",
         {"En [Fototeca], elige [Todas las fotos], una carpeta o un álbum a la izquierda.",
          "Pulsa {key:g} para la cuadrícula, {key:e} para ver una foto en grande y {key:left} o {key:right} para "
          "pasar de una foto a otra.",
          "Usa los filtros sobre la cuadrícula, como [Elegidas] o [3 estrellas o más], para ver menos fotos.",
          "Pulsa {key:d} para abrir la foto seleccionada en [Edición] y {key:secondary-alt-1} para volver a "
          "[Fototeca].",
          "Pulsa {key:tab} para ocultar los paneles laterales y darle a la foto toda la ventana."},
         "Pulsa {key:secondary-/} para ver todos los atajos de teclado en una página."},
        {"Editar una foto", "Controles que nunca cambian el original.",
         "Cada edición es un conjunto de posiciones de los controles guardado en la fototeca. El archivo original "
         "queda como estaba, así que puedes volver atrás en cualquier momento.",
         {"Selecciona una foto y pulsa {key:d} para abrirla en [Edición].",
          "Pulsa [Auto] ({key:secondary-shift-u}) para un punto de partida basado en la propia foto.",
          "Ajusta [Brillo], [Contraste] y [Sombras] en [Luz], y luego [Calidez] y [Saturación] en [Color].",
          "Pulsa {key:\\} para ver la foto tal como se hizo, o haz clic en [Antes y después].",
          "Haz doble clic en un control para restablecerlo. [Restablecer] ({key:secondary-shift-r}) quita todas las "
          "ediciones."},
         "{key:secondary-z} deshace un paso cada vez, y la pestaña [Historial] de la izquierda enumera cada cambio."},
        {"Exportar y compartir", "Archivos nuevos con tus ediciones, al tamaño adecuado.",
         "Exportar crea archivos nuevos con tus ediciones aplicadas. Los originales no se tocan, así que puedes "
         "exportar tantas veces como quieras.",
         {"Selecciona una o varias fotos y pulsa {key:secondary-shift-e}, o haz clic en [Exportar] arriba a la "
          "derecha.",
          "Elige una opción lista como [Para la web] o [Para Instagram], o fija tú mismo el [Tamaño] y la "
          "[Calidad].",
          "Añade una [Marca de agua] si las fotos se van a compartir públicamente.",
          "Elige una carpeta y exporta. Un mensaje te avisa cuando los archivos están listos."},
         "{key:secondary-alt-shift-e} vuelve a exportar con los últimos ajustes, algo rápido para una serie."},
        {"Valora y elige las mejores", "Estrellas, marcas y colores separan las buenas del resto.",
         "Repasa una sesión una vez y marca lo que quieres conservar. Luego deja que los filtros muestren solo esas "
         "fotos.",
         {"Pulsa de {key:1} a {key:5} para dar estrellas y {key:0} para quitarlas.",
          "Pulsa {key:p} para elegir una foto y {key:x} para marcarla como descartada. {key:u} quita la marca.",
          "Las teclas de {key:6} a {key:9} añaden una etiqueta de color. Da a cada color tu propio significado, "
          "como para imprimir.",
          "Haz clic en [Elegidas] o [3 estrellas o más] sobre la cuadrícula para ver solo las mejores."},
         "Las fotos descartadas no se borran. En el modo [Avanzado], el filtro [Descartadas] las vuelve a mostrar."},
        {"Comparar fotos parecidas", "Mira fotos parecidas juntas y quédate con la mejor.",
         "Cuando hiciste varias tomas del mismo momento, ponerlas una al lado de otra hace fácil ver la más nítida.",
         {"Haz clic en una foto, mantén pulsado Ctrl y haz clic en otra parecida.",
          "Pulsa {key:c} para ver las dos una al lado de otra. Haz doble clic en un punto para ampliar ambas en él.",
          "Para ver más a la vez, selecciona varias y pulsa {key:n}. Quita las que no quieras.",
          "Elige la ganadora con {key:p} y marca las demás con {key:x}."},
         "Pulsa {key:e} para volver a una sola foto, o {key:g} para la cuadrícula."},
        {"Agrupar fotos en álbumes", "Álbumes, álbumes inteligentes y palabras clave.",
         "Los álbumes reúnen fotos de cualquier carpeta sin moverlas, y una foto puede estar en varios álbumes.",
         {"Pulsa {key:secondary-n} para un [Nuevo álbum] y ponle un nombre.",
          "Selecciona fotos y elige [Añadir al álbum] para meterlas.",
          "Un álbum inteligente ({key:secondary-alt-n}) se llena solo según reglas, como cuatro estrellas o más o "
          "hechas este año.",
          "Escribe palabras clave en el panel de información de la derecha. [Palabras clave] a la izquierda las "
          "muestra todas."},
         "La búsqueda encuentra fotos por palabra clave, así que unas pocas palabras por foto ahorran tiempo después."},
        {"Arreglar una foto oscura", "Recupera el detalle sin perder las partes claras.",
         "Sube las sombras en lugar de toda la imagen, y las partes claras, como las lámparas y el cielo, conservan "
         "su color.",
         {"Abre la foto en [Edición] y pulsa [Auto].",
          "Sube [Sombras] hasta que las zonas oscuras muestren detalle. Baja [Luces] si las partes claras se vuelven "
          "blancas.",
          "Si toda la foto sigue demasiado oscura, sube un poco el [Brillo].",
          "Pulsa {key:j} para mostrar el detalle perdido: las partes que quedaron en blanco o negro puros se "
          "iluminan en color."},
         "En el modo [Sencillo], [Aclarar sombras] hace el paso 2 con un clic."},
        {"Probar un estilo", "Todo un estilo con un clic, a la intensidad que te guste.",
         "Un estilo ajusta muchos controles a la vez, como una película o un ambiente. Cada uno se previsualiza en tu "
         "propia foto, así que ves el resultado antes de elegir.",
         {"Abre una foto en [Edición]. La pestaña [Estilos] de la izquierda muestra cada estilo en tu foto.",
          "Haz clic en un estilo para probarlo, y vuelve a hacer clic para quitarlo.",
          "Ajusta cuánto se aplica con [Intensidad].",
          "¿Te gustan tus propias ediciones? [Guardar como estilo] las conserva para otras fotos.",
          "Para dar las mismas ediciones a otras fotos, {key:secondary-shift-c} las copia y {key:secondary-shift-v} "
          "las pega."},
         "Un estilo son solo posiciones de controles: después de probar uno, aún puedes cambiar cualquier control."},
        {"Pasar a blanco y negro", "Elige cómo se vuelve gris cada color.",
         "Sin color, una foto vive de la luz y el contraste. Decidir qué colores se vuelven gris claro u oscuro da "
         "forma a la imagen.",
         {"Pulsa {key:v}, o elige [Blanco y negro] en [Color] dentro de [Edición].",
          "En el modo [Avanzado], abre el [Mezclador de color] y arrastra el [Nivel de gris] de un color para "
          "hacerlo más claro o más oscuro.",
          "Sube el [Contraste] para una imagen más intensa, o prueba los estilos [Blanco y negro intenso] y [Sepia]."},
         "Los cielos se vuelven dramáticos cuando oscureces el azul en el mezclador."},
        {"Enderezar y recortar", "Nivela el horizonte y encuadra lo importante.",
         "Un horizonte recto y un encuadre más ajustado suelen ayudar a una foto más que cualquier cambio de color. "
         "Recortar nunca borra nada: puedes cambiarlo después.",
         {"Abre la foto en [Edición] y pulsa {key:r} o haz clic en [Recortar].",
          "Haz clic en [Nivelar] para enderezar el horizonte automáticamente, o arrastra [Enderezar] tú mismo.",
          "Elige una [Forma], como 4:5 para Instagram, o [Como se hizo] para conservar la original.",
          "Arrastra las esquinas o mueve el marco y luego pulsa {key:enter}."},
         "Vuelve a abrir [Recortar] cuando quieras para cambiar el encuadre; las partes recortadas siguen ahí."},
        {"Cambiar solo una parte de la foto", "Oscurece un cielo, ilumina una cara, pinta donde lo necesites.",
         "Una máscara limita un cambio a una zona. Cada máscara tiene sus propios controles, así que un cielo claro y "
         "un campo oscuro reciben cada uno lo que necesitan.",
         {"Abre la foto en [Edición] y pulsa {key:m} o haz clic en [Máscaras].",
          "Añade un [Degradado] para un cielo, un [Círculo] para una cara o un [Pincel] para pintar una zona.",
          "O deja que [Sujeto] o [Personas] encuentren la zona por ti.",
          "Arrastra los tiradores de la máscara sobre la foto y luego mueve sus controles, como [Brillo] o [Calidez].",
          "Activa [Mostrar la zona] para ver lo que cubre la máscara, e [Todo lo demás] para invertirla."},
         "La foto del caballo es un buen comienzo: un degradado desde arriba oscurece su cielo claro de un solo "
         "arrastre."},
        {"Quitar manchas y polvo", "Haz clic en una mancha y queda cubierta.",
         "[Manchas] cubre el polvo del objetivo, una imperfección o una pequeña distracción con una parte cercana de "
         "la foto. Como toda edición, se puede cambiar o quitar más tarde.",
         {"Abre la foto en [Edición] y pulsa {key:q} o haz clic en [Manchas].",
          "Haz clic en una mancha. Queda cubierta con una parte cercana de la foto.",
          "Si el parche no encaja, arrastra el segundo círculo a una zona mejor.",
          "Pulsa {key:enter} cuando termines."},
         "En el modo [Avanzado], [Ojos rojos] oscurece los ojos que un flash dejó rojos."},
    }},
    .sample_caption = "Foto, {size}",
    .samples = {{
        {"Château al anochecer", "Luz de la hora azul para calentar o enfriar."},
        {"Calle antigua de noche", "Una escena oscura para aclarar sin perder las farolas."},
        {"Velero al atardecer", "Un amplio horizonte de río para enderezar y recortar."},
        {"Campo de lavanda", "Colores intensos para probar estilos."},
        {"Caballo junto al establo", "Un cielo claro para oscurecer con una máscara degradada."},
        {"Kayaks en el valle", "Verdes profundos para probar Auto y los controles de color."},
        {"Campo al atardecer", "Cálida luz de la tarde para pasar a blanco y negro."},
    }},
    .cards = {{
        {"Fototeca", "Aquí aparecen las carpetas, los álbumes y tu última importación."},
        {"Espacios de trabajo", "Fototeca para buscar y ordenar, Edición para cambiar la foto seleccionada."},
        {"Edición", "Empieza con Auto y luego mueve los controles de Luz y Color. El original nunca cambia."},
        {"Exportar", "Guarda las fotos seleccionadas con tus ediciones como archivos nuevos. Los originales quedan "
                     "como están."},
        {"Estrellas", "Muestra solo las fotos elegidas o las de tres estrellas o más."},
        {"Álbumes", "Aquí aparecen las carpetas, los álbumes y tu última importación."},
        {"Estilos", "Cada estilo se muestra en tu foto. Haz clic en uno para probarlo y otra vez para quitarlo."},
        {"Recortar", "Quita los bordes y endereza el horizonte."},
        {"Máscaras", "Cambia solo el cielo, una cara o cualquier parte que pintes."},
        {"Manchas", "Quita el polvo, las imperfecciones y las pequeñas distracciones."},
    }},
};

}  // namespace shell::learn::content
