# The Windows window (okavix.exe over WebView2) and its setup program, from cmake/Windows.cmake
# when the front end's build exists.

# --- The WebView2 SDK: a pinned NuGet package, checked against this digest before use ----------
# 1.0.4314.35: the newest stable release the registry copy serves. The window uses only the SDK's
# first interfaces (present in every runtime since 86), so a newer SDK asks nothing more of the
# runtime, and its loader is the one with the most fixes.
set(OKAVIX_WEBVIEW2_VERSION "1.0.4314.35")
set(OKAVIX_WEBVIEW2_SHA256 "90778deb1b77e36292828b4b5833c9255c27533f40e0ddd55891ae718944edc4")
execute_process(
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/sdk-webview2.sh" "${CMAKE_BINARY_DIR}/sdk-webview2" "${OKAVIX_WEBVIEW2_VERSION}"
          "${OKAVIX_WEBVIEW2_SHA256}"
  OUTPUT_VARIABLE OKAVIX_WEBVIEW2 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE echec)
if(echec OR NOT EXISTS "${OKAVIX_WEBVIEW2}/build/native/include/WebView2.h")
  message(FATAL_ERROR "The WebView2 SDK could not be fetched or does not match its digest (scripts/sdk-webview2.sh)")
endif()
set(OKAVIX_WEBVIEW2_ENTETES "${OKAVIX_WEBVIEW2}/build/native/include")
set(OKAVIX_WEBVIEW2_CHARGEUR "${OKAVIX_WEBVIEW2}/build/native/x64/WebView2Loader.dll")

# The handler interfaces' identifiers written in com_webview2.hpp must be the SDK's.
file(READ "${OKAVIX_WEBVIEW2_ENTETES}/WebView2.h" OKAVIX_WEBVIEW2_H)
file(STRINGS "${CMAKE_SOURCE_DIR}/src/fenetre_windows/com_webview2.hpp" OKAVIX_IIDS REGEX "^// ICoreWebView2[A-Za-z0-9]+ [0-9a-f-]+$")
foreach(ligne IN LISTS OKAVIX_IIDS)
  string(REGEX REPLACE "^// ([A-Za-z0-9]+) ([0-9a-f-]+)$" "\\1;\\2" paire "${ligne}")
  list(GET paire 0 interface)
  list(GET paire 1 iid)
  string(FIND "${OKAVIX_WEBVIEW2_H}" "MIDL_INTERFACE(\"${iid}\")\n    ${interface} : public IUnknown" trouve)
  if(trouve EQUAL -1)
    message(FATAL_ERROR "com_webview2.hpp: ${interface} is not ${iid} in the WebView2 SDK")
  endif()
endforeach()

# The SDK's header includes "EventToken.h"; MinGW-w64 names it in lower case.
set(OKAVIX_WEBVIEW2_CALES "${CMAKE_BINARY_DIR}/entetes-webview2")
file(MAKE_DIRECTORY "${OKAVIX_WEBVIEW2_CALES}")
file(WRITE "${OKAVIX_WEBVIEW2_CALES}/EventToken.h" "#include <eventtoken.h>\n")

# The window over WebView2; its rules (page_webview2, origine_page) are in okavix-core. Nothing of
# the SDK is linked: the loader DLL is loaded at run time from the program's folder.
add_library(okavix-fenetre-webview2 STATIC src/fenetre_windows/fenetre_webview2.cpp src/fenetre_windows/chargeur_webview2.cpp)
target_include_directories(okavix-fenetre-webview2 SYSTEM PUBLIC "${OKAVIX_WEBVIEW2_ENTETES}" "${OKAVIX_WEBVIEW2_CALES}")
target_link_libraries(okavix-fenetre-webview2 PUBLIC okavix-core shlwapi ole32 user32)
# The SDK's header carries Microsoft-compiler pragmas.
target_compile_options(okavix-fenetre-webview2 PRIVATE ${OKAVIX_WARNINGS} -Wno-unknown-pragmas)

# Resources: the page icons' ICO (16 to 256 pixels), the version strings, the manifest.
string(TOLOWER "${OKAVIX_AUTEUR}" OKAVIX_SOCIETE)
set(OKAVIX_ICONE "${OKAVIX_DIST_DIR}/favicon.ico")
set(OKAVIX_MANIFESTE "${GENERATED_DIR}/okavix.manifest")
configure_file("${CMAKE_SOURCE_DIR}/paquet-windows/okavix.manifest.in" "${OKAVIX_MANIFESTE}" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/paquet-windows/okavix.rc.in" "${GENERATED_DIR}/okavix.rc" @ONLY)
set_source_files_properties("${GENERATED_DIR}/okavix.rc" PROPERTIES OBJECT_DEPENDS "${OKAVIX_ICONE};${OKAVIX_MANIFESTE}")

# okavix_fenetre(TARGET STORE FOLDER [DEFINITIONS…]): the program in FOLDER, the loader beside it.
function(okavix_fenetre cible magasin dossier)
  add_executable(${cible} WIN32 src/main/main_windows.cpp "${GENERATED_DIR}/okavix.rc")
  target_link_libraries(${cible} PRIVATE okavix-fenetre-webview2 okavix-core ${magasin})
  target_compile_options(${cible} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${OKAVIX_WARNINGS}>)
  target_compile_definitions(${cible} PRIVATE ${ARGN})
  set_target_properties(${cible} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dossier}" OUTPUT_NAME okavix)
  add_custom_command(TARGET ${cible} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OKAVIX_WEBVIEW2_CHARGEUR}" "${dossier}/WebView2Loader.dll")
endfunction()
okavix_fenetre(okavix okavix-assets-front "${CMAKE_BINARY_DIR}")

# --- The setup program, made with Debian's NSIS ------------------------------------------------
find_program(OKAVIX_MAKENSIS makensis REQUIRED)
# The application slug, as the updates screen names the installers it downloads
# (OKAVIX_{slug}_v{version}.exe): the identifier without "com.okavix.", other characters as "-".
string(REGEX REPLACE "^[cC][oO][mM]\\.[oO][kK][aA][vV][iI][xX]\\." "" OKAVIX_SLUG "${OKAVIX_IDENTIFIANT_APPLICATION}")
string(REGEX REPLACE "[^A-Za-z0-9]+" "-" OKAVIX_SLUG "${OKAVIX_SLUG}")
string(TOLOWER "${OKAVIX_SLUG}" OKAVIX_SLUG)

# okavix_setup(TARGET VERSION OUTPUT COMMENT): the setup program of the built okavix.exe, numbered VERSION.
function(okavix_setup cible version sortie commentaire)
  add_custom_command(
    OUTPUT "${sortie}"
    COMMAND "${OKAVIX_MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${version}" "-DNOM=${OKAVIX_NOM}"
            "-DIDENTIFIANT=${OKAVIX_IDENTIFIANT_APPLICATION}" "-DEDITEUR=${OKAVIX_AUTEUR}" "-DSOCIETE=${OKAVIX_SOCIETE}"
            "-DPROGRAMME=$<TARGET_FILE:okavix>" "-DCHARGEUR=${OKAVIX_WEBVIEW2_CHARGEUR}" "-DICONE=${OKAVIX_ICONE}"
            "-DMARQUEUR=${OKAVIX_MARQUEUR_OUVERT}" "-DNOM_PAQUET=${OKAVIX_NOM_PAQUET}" "-DSLUG=${OKAVIX_SLUG}"
            "-DSORTIE=${sortie}" "${CMAKE_SOURCE_DIR}/paquet-windows/installeur.nsi"
    DEPENDS okavix "${CMAKE_SOURCE_DIR}/paquet-windows/installeur.nsi" "${OKAVIX_ICONE}"
    COMMENT "${commentaire}"
    VERBATIM)
  add_custom_target(${cible} ALL DEPENDS "${sortie}")
endfunction()
set(OKAVIX_SETUP "${CMAKE_BINARY_DIR}/${OKAVIX_NOM_PAQUET}-${OKAVIX_VERSION}-setup.exe")
okavix_setup(okavix-setup "${OKAVIX_VERSION}" "${OKAVIX_SETUP}"
             "Making the setup program ${OKAVIX_NOM_PAQUET}-${OKAVIX_VERSION}-setup.exe")

if(OKAVIX_TESTS)
  # The test build of the window: the tests' fixture store, and no message box on a failed start
  # (it runs unattended under Wine, which has no WebView2 runtime).
  okavix_fenetre(okavix-essai okavix-assets-essai "${CMAKE_BINARY_DIR}/essais-fenetre" OKAVIX_SANS_BOITE_DE_MESSAGE=1)

  # A newer setup program of the same files, for the upgrade tests (in place, and by the update commands).
  math(EXPR OKAVIX_CORRECTIVE_SUIVANTE "${OKAVIX_VERSION_CORRECTIVE} + 1")
  set(OKAVIX_VERSION_SUIVANTE "${OKAVIX_VERSION_MAJEURE}.${OKAVIX_VERSION_MINEURE}.${OKAVIX_CORRECTIVE_SUIVANTE}")
  okavix_setup(okavix-setup-suivant "${OKAVIX_VERSION_SUIVANTE}"
               "${CMAKE_BINARY_DIR}/essais-fenetre/${OKAVIX_NOM_PAQUET}-${OKAVIX_VERSION_SUIVANTE}-setup.exe"
               "Making a newer setup program for the upgrade tests")

  # A running program as the setup tests see it: holds the program's marker while its input stays open.
  add_executable(okavix-programme-ouvert-essai tests/host/programme_ouvert_essai.cpp)
  target_include_directories(okavix-programme-ouvert-essai PRIVATE "${GENERATED_DIR}")
  set_target_properties(okavix-programme-ouvert-essai PROPERTIES OUTPUT_NAME programme-ouvert
                        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/essais-fenetre")
  # A user answering the setup program's windows, when the update command starts it as a user sees it.
  add_executable(okavix-clics-installeur-essai tests/host/clics_installeur_essai.cpp)
  target_link_options(okavix-clics-installeur-essai PRIVATE -municode)
  set_target_properties(okavix-clics-installeur-essai PROPERTIES OUTPUT_NAME clics-installeur
                        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/essais-fenetre")
endif()
