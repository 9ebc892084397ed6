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
set(OKAVIX_SETUP "${CMAKE_BINARY_DIR}/${OKAVIX_NOM_PAQUET}-${OKAVIX_VERSION}-setup.exe")
add_custom_command(
  OUTPUT "${OKAVIX_SETUP}"
  COMMAND "${OKAVIX_MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${OKAVIX_VERSION}" "-DNOM=${OKAVIX_NOM}"
          "-DIDENTIFIANT=${OKAVIX_IDENTIFIANT_APPLICATION}" "-DEDITEUR=${OKAVIX_AUTEUR}" "-DSOCIETE=${OKAVIX_SOCIETE}"
          "-DPROGRAMME=$<TARGET_FILE:okavix>" "-DCHARGEUR=${OKAVIX_WEBVIEW2_CHARGEUR}" "-DICONE=${OKAVIX_ICONE}"
          "-DSORTIE=${OKAVIX_SETUP}" "${CMAKE_SOURCE_DIR}/paquet-windows/installeur.nsi"
  DEPENDS okavix "${CMAKE_SOURCE_DIR}/paquet-windows/installeur.nsi" "${OKAVIX_ICONE}"
  COMMENT "Making the setup program ${OKAVIX_NOM_PAQUET}-${OKAVIX_VERSION}-setup.exe"
  VERBATIM)
add_custom_target(okavix-setup ALL DEPENDS "${OKAVIX_SETUP}")

if(OKAVIX_TESTS)
  # The test build of the window: the tests' fixture store, and no message box on a failed start
  # (it runs unattended under Wine, which has no WebView2 runtime).
  okavix_fenetre(okavix-essai okavix-assets-essai "${CMAKE_BINARY_DIR}/essais-fenetre" OKAVIX_SANS_BOITE_DE_MESSAGE=1)
endif()

if(OKAVIX_TESTS)
  # A newer setup program of the same files, for the upgrade-in-place test.
  math(EXPR OKAVIX_CORRECTIVE_SUIVANTE "${OKAVIX_VERSION_CORRECTIVE} + 1")
  set(OKAVIX_VERSION_SUIVANTE "${OKAVIX_VERSION_MAJEURE}.${OKAVIX_VERSION_MINEURE}.${OKAVIX_CORRECTIVE_SUIVANTE}")
  set(OKAVIX_SETUP_SUIVANT "${CMAKE_BINARY_DIR}/essais-fenetre/${OKAVIX_NOM_PAQUET}-${OKAVIX_VERSION_SUIVANTE}-setup.exe")
  add_custom_command(
    OUTPUT "${OKAVIX_SETUP_SUIVANT}"
    COMMAND "${OKAVIX_MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${OKAVIX_VERSION_SUIVANTE}" "-DNOM=${OKAVIX_NOM}"
            "-DIDENTIFIANT=${OKAVIX_IDENTIFIANT_APPLICATION}" "-DEDITEUR=${OKAVIX_AUTEUR}" "-DSOCIETE=${OKAVIX_SOCIETE}"
            "-DPROGRAMME=$<TARGET_FILE:okavix>" "-DCHARGEUR=${OKAVIX_WEBVIEW2_CHARGEUR}" "-DICONE=${OKAVIX_ICONE}"
            "-DSORTIE=${OKAVIX_SETUP_SUIVANT}" "${CMAKE_SOURCE_DIR}/paquet-windows/installeur.nsi"
    DEPENDS okavix "${CMAKE_SOURCE_DIR}/paquet-windows/installeur.nsi" "${OKAVIX_ICONE}"
    COMMENT "Making a newer setup program for the upgrade test"
    VERBATIM)
  add_custom_target(okavix-setup-suivant ALL DEPENDS "${OKAVIX_SETUP_SUIVANT}")
endif()
