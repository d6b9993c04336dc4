# Builds the program's icon resources at configure time: every name of own.txt
# and kit.txt from the installed npm icon package, or from drawn/ where the
# package has no such icon. The npm files never enter the repository.
set(LF_ICON_PACKAGE_DIR "${PROJECT_SOURCE_DIR}/third_party/npm/node_modules/lucide-static/icons"
    CACHE PATH "Folder of the npm icon package's SVG files")
if(NOT IS_DIRECTORY "${LF_ICON_PACKAGE_DIR}")
  message(FATAL_ERROR "icon package missing at ${LF_ICON_PACKAGE_DIR}: run scripts/setup.sh")
endif()

set(_icons_dir "${CMAKE_CURRENT_LIST_DIR}")
file(STRINGS "${_icons_dir}/own.txt" _own_names)
file(STRINGS "${_icons_dir}/kit.txt" _kit_names)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${_icons_dir}/own.txt" "${_icons_dir}/kit.txt")

set(_qrc "<RCC>\n  <qresource prefix=\"/\">\n")
set(_inc "")
foreach(set_name own kit)
  string(APPEND _inc "static constexpr std::string_view k_${set_name}_names[] = {\n")
  foreach(name IN LISTS _${set_name}_names)
    if(EXISTS "${LF_ICON_PACKAGE_DIR}/${name}.svg")
      set(_file "${LF_ICON_PACKAGE_DIR}/${name}.svg")
    elseif(EXISTS "${_icons_dir}/drawn/${name}.svg")
      set(_file "${_icons_dir}/drawn/${name}.svg")
    else()
      message(FATAL_ERROR "icon '${name}' is neither in the icon package nor in ui/icons/drawn")
    endif()
    string(APPEND _qrc "    <file alias=\"${set_name}/icons/${name}.svg\">${_file}</file>\n")
    string(APPEND _inc "    \"${name}\",\n")
  endforeach()
  string(APPEND _inc "};\n")
endforeach()
string(APPEND _qrc "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/generated/lf_icons.qrc" CONTENT "${_qrc}")
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/generated/ui/icons/icon_names.inc" CONTENT "${_inc}")
set(LF_ICONS_QRC "${CMAKE_CURRENT_BINARY_DIR}/generated/lf_icons.qrc")
