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
okavix_json_text(OKAVIX_IDENTIFIANT_APPLICATION application identifiantApplication)
okavix_json_text(OKAVIX_IDENTIFIANT_PAQUET application identifiantPaquet)
okavix_json_text(OKAVIX_SCHEMA coquille schema)
okavix_json_text(OKAVIX_HOTE_COQUILLE coquille hote)
okavix_json_text(OKAVIX_SERVEUR_DEV serveurDeveloppement)
okavix_json_list(OKAVIX_HOTES_MAJ serveurMiseAJour hotes)
okavix_json_list(OKAVIX_LIENS liensExternesAutorises)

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

configure_file("${CMAKE_SOURCE_DIR}/cmake/config_build.hpp.in" "${GENERATED_DIR}/config_build.hpp" @ONLY)
