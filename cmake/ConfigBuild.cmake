# Reads config/build.json (shared with the front end) and writes the host's compiled constants.
file(READ "${CMAKE_SOURCE_DIR}/config/build.json" OKAVIX_BUILD_JSON)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/config/build.json")

function(okavix_json_text out)
  string(JSON value GET "${OKAVIX_BUILD_JSON}" ${ARGN})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(okavix_json_list out)
  string(JSON count LENGTH "${OKAVIX_BUILD_JSON}" ${ARGN})
  set(items "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON item GET "${OKAVIX_BUILD_JSON}" ${ARGN} ${i})
    list(APPEND items "${item}")
  endforeach()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

okavix_json_text(OKAVIX_NOM application nom)
okavix_json_text(OKAVIX_VERSION application version)
okavix_json_text(OKAVIX_AUTEUR application auteur)
# Numeric parts of the version, for the places that take numbers (automation, file resources).
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" OKAVIX_VERSION_LUE "${OKAVIX_VERSION}")
if(NOT OKAVIX_VERSION_LUE)
  message(FATAL_ERROR "config/build.json: application.version must be MAJOR.MINOR.PATCH, not '${OKAVIX_VERSION}'")
endif()
set(OKAVIX_VERSION_MAJEURE "${CMAKE_MATCH_1}")
set(OKAVIX_VERSION_MINEURE "${CMAKE_MATCH_2}")
set(OKAVIX_VERSION_CORRECTIVE "${CMAKE_MATCH_3}")
okavix_json_text(OKAVIX_IDENTIFIANT_APPLICATION application identifiantApplication)
okavix_json_text(OKAVIX_NOM_PAQUET application nomPaquet)
# The named mutex the Windows program holds while it runs: its setup program and uninstaller
# look for it before touching the program's files.
set(OKAVIX_MARQUEUR_OUVERT "${OKAVIX_IDENTIFIANT_APPLICATION}.programme-ouvert")
okavix_json_text(OKAVIX_SCHEMA coquille schema)
okavix_json_text(OKAVIX_HOTE_COQUILLE coquille hote)
okavix_json_text(OKAVIX_SERVEUR_DEV serveurDeveloppement)
okavix_json_list(OKAVIX_HOTES_MAJ serveurMiseAJour hotes)
okavix_json_text(OKAVIX_PREFIXE_WHATSAPP liensExternes prefixeWhatsApp)
okavix_json_list(OKAVIX_PAGES_OFFICIELLES liensExternes pagesOfficielles)
set(OKAVIX_LIENS "${OKAVIX_PREFIXE_WHATSAPP}" ${OKAVIX_PAGES_OFFICIELLES})

# The configured policy attached by the shell to every HTML page it serves.
set(connect "'self'")
foreach(h IN LISTS OKAVIX_HOTES_MAJ)
  string(APPEND connect " https://${h}")
endforeach()
string(APPEND connect " ${OKAVIX_SCHEMA}: http://127.0.0.1:* http://localhost:*")
set(OKAVIX_CSP "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; img-src 'self' data: blob:; font-src 'self' data:; connect-src ${connect}")

set(OKAVIX_LIENS_CPP "")
foreach(l IN LISTS OKAVIX_LIENS)
  string(APPEND OKAVIX_LIENS_CPP "    std::string_view(\"${l}\"),\n")
endforeach()

# The update server's host names, www form first: the only destinations of update traffic.
set(OKAVIX_HOTES_MAJ_CPP "")
foreach(h IN LISTS OKAVIX_HOTES_MAJ)
  string(APPEND OKAVIX_HOTES_MAJ_CPP "    std::string_view(\"${h}\"),\n")
endforeach()

configure_file("${CMAKE_SOURCE_DIR}/cmake/config_build.hpp.in" "${GENERATED_DIR}/config_build.hpp" @ONLY)
