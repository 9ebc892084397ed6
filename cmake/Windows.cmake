# The Windows build (MinGW-w64 cross-build, see cmake/mingw-w64-x86_64.cmake): the host core, the
# window over WebView2 (okavix.exe) and its setup program. Its tests run under Wine: make test-windows.

# Header-only nlohmann-json from the build machine, without the rest of its /usr/include.
set(OKAVIX_ENTETES_HOTE "${CMAKE_BINARY_DIR}/entetes-hote")
file(MAKE_DIRECTORY "${OKAVIX_ENTETES_HOTE}")
file(CREATE_LINK /usr/include/nlohmann "${OKAVIX_ENTETES_HOTE}/nlohmann" SYMBOLIC)
add_library(okavix-json INTERFACE)
target_include_directories(okavix-json SYSTEM INTERFACE "${OKAVIX_ENTETES_HOTE}")
add_library(nlohmann_json::nlohmann_json ALIAS okavix-json)

# GCC 12 reports a false -Wrestrict in std::string's operator+ at -O3 (as for `make package`).
list(APPEND OKAVIX_WARNINGS -Wno-error=restrict)

# Windows 10 APIs; wide-character calls everywhere.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)

# --- Brotli decoder from Debian's source package (c/common + c/dec only), cross-built ------------
enable_language(C)
enable_language(RC)
set(OKAVIX_BROTLI_SOURCE "" CACHE PATH "Debian's Brotli source; fetched by scripts/source-brotli.sh when empty")
if(NOT EXISTS "${OKAVIX_BROTLI_SOURCE}/c/dec/decode.c")
  execute_process(COMMAND "${CMAKE_SOURCE_DIR}/scripts/source-brotli.sh" "${CMAKE_BINARY_DIR}/sources"
                  OUTPUT_VARIABLE OKAVIX_BROTLI_TROUVE OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE echec)
  if(echec OR NOT EXISTS "${OKAVIX_BROTLI_TROUVE}/c/dec/decode.c")
    message(FATAL_ERROR "Debian's Brotli source could not be fetched (scripts/source-brotli.sh)")
  endif()
  set(OKAVIX_BROTLI_SOURCE "${OKAVIX_BROTLI_TROUVE}" CACHE PATH "" FORCE)
endif()
file(GLOB OKAVIX_BROTLI_DEC_SOURCES "${OKAVIX_BROTLI_SOURCE}/c/common/*.c" "${OKAVIX_BROTLI_SOURCE}/c/dec/*.c")
add_library(okavix-brotli-dec STATIC ${OKAVIX_BROTLI_DEC_SOURCES})
target_include_directories(okavix-brotli-dec SYSTEM PUBLIC "${OKAVIX_BROTLI_SOURCE}/c/include")

# --- Asset store: the packer runs on the build machine (its compiler and Debian's libbrotlienc) ----
find_program(OKAVIX_CXX_MACHINE NAMES c++ g++ REQUIRED)
set(OKAVIX_EMPAQUETEUR "${CMAKE_BINARY_DIR}/machine/okavix-empaqueter")
add_custom_command(
  OUTPUT "${OKAVIX_EMPAQUETEUR}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/machine"
  COMMAND "${OKAVIX_CXX_MACHINE}" -std=c++20 -O2 -I "${CMAKE_SOURCE_DIR}/src" -I "${CMAKE_SOURCE_DIR}/tools"
          "${CMAKE_SOURCE_DIR}/tools/empaqueter_assets.cpp" "${CMAKE_SOURCE_DIR}/tools/empaquetage.cpp"
          -lbrotlienc -o "${OKAVIX_EMPAQUETEUR}"
  DEPENDS tools/empaqueter_assets.cpp tools/empaquetage.cpp tools/empaquetage.hpp src/assets/donnees_assets.hpp
  COMMENT "Building the asset packer for the build machine"
  VERBATIM)

# okavix_magasin(TARGET FOLDER SOURCE): FOLDER packed into SOURCE, as on Linux.
function(okavix_magasin cible dossier source)
  file(GLOB_RECURSE fichiers CONFIGURE_DEPENDS "${dossier}/*")
  add_custom_command(
    OUTPUT "${source}"
    COMMAND "${OKAVIX_EMPAQUETEUR}" "${dossier}" "${source}"
    DEPENDS "${OKAVIX_EMPAQUETEUR}" ${fichiers}
    COMMENT "Packing ${dossier} into the asset store"
    VERBATIM)
  add_library(${cible} OBJECT "${source}")
  target_include_directories(${cible} PRIVATE src)
  set_source_files_properties("${source}" PROPERTIES COMPILE_OPTIONS "-w")
endfunction()

find_package(Threads REQUIRED)
add_library(okavix-plateforme STATIC src/platform/plateforme_windows.cpp src/platform/texte_windows.cpp
            src/platform/sockets_windows.cpp src/platform/empreinte_sha256_windows.cpp src/platform/cle_systeme_windows.cpp
            src/platform/chiffrement_aes_gcm_windows.cpp)
target_include_directories(okavix-plateforme PUBLIC src "${GENERATED_DIR}")
target_link_libraries(okavix-plateforme PUBLIC shell32 bcrypt advapi32 crypt32 ws2_32 Threads::Threads)
target_compile_options(okavix-plateforme PRIVATE ${OKAVIX_WARNINGS})

file(GLOB OKAVIX_FICHIERS_SOURCES CONFIGURE_DEPENDS src/fichiers/*.cpp)
add_library(okavix-fichiers STATIC ${OKAVIX_FICHIERS_SOURCES})
target_link_libraries(okavix-fichiers PUBLIC okavix-plateforme)
target_compile_options(okavix-fichiers PRIVATE ${OKAVIX_WARNINGS})

# Update checks and downloads through curl.exe (shipped with Windows 10 and later).
file(GLOB OKAVIX_MAJ_SOURCES CONFIGURE_DEPENDS src/mises_a_jour/*.cpp)
add_library(okavix-mises-a-jour STATIC ${OKAVIX_MAJ_SOURCES})
target_link_libraries(okavix-mises-a-jour PUBLIC okavix-fichiers okavix-plateforme okavix-json)
target_compile_options(okavix-mises-a-jour PRIVATE ${OKAVIX_WARNINGS})

file(GLOB_RECURSE OKAVIX_WIFI_SOURCES CONFIGURE_DEPENDS src/wifi/*.cpp)
add_library(okavix-wifi STATIC ${OKAVIX_WIFI_SOURCES})
target_link_libraries(okavix-wifi PUBLIC okavix-fichiers okavix-plateforme okavix-json)
target_compile_options(okavix-wifi PRIVATE ${OKAVIX_WARNINGS})

file(GLOB OKAVIX_CORE_SOURCES CONFIGURE_DEPENDS
  src/main/commandes.cpp src/main/table_commandes.cpp src/main/commandes_cle.cpp src/fenetre/origine_page.cpp
  src/fenetre_windows/page_webview2.cpp src/assets/*.cpp)
add_library(okavix-core STATIC ${OKAVIX_CORE_SOURCES})
target_link_libraries(okavix-core PUBLIC okavix-wifi okavix-mises-a-jour okavix-fichiers okavix-plateforme okavix-json
                      okavix-brotli-dec)
target_compile_options(okavix-core PRIVATE ${OKAVIX_WARNINGS})

# okavix-cmd.exe carries the front end's build when there is one (make build), as on Linux.
file(GLOB_RECURSE OKAVIX_DIST_FILES CONFIGURE_DEPENDS "${OKAVIX_DIST_DIR}/*")
if(OKAVIX_DIST_FILES)
  okavix_magasin(okavix-assets-front "${OKAVIX_DIST_DIR}" "${GENERATED_DIR}/assets_donnees.cpp")
  add_executable(okavix-cmd src/main/main_cmd.cpp)
  target_link_libraries(okavix-cmd PRIVATE okavix-core okavix-assets-front)
  target_compile_options(okavix-cmd PRIVATE ${OKAVIX_WARNINGS})
  include(cmake/FenetreWindows.cmake)
else()
  message(WARNING "No front-end build in ${OKAVIX_DIST_DIR}: okavix-cmd.exe, okavix.exe and its setup program are "
                  "not built (make build makes one).")
endif()

if(OKAVIX_TESTS)
  # GoogleTest from Debian's source, built with the cross compiler.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # The tests' command tool, over the tests' small fixture store.
  okavix_magasin(okavix-assets-essai "${CMAKE_SOURCE_DIR}/tests/host/magasin_essai" "${GENERATED_DIR}/assets_essai.cpp")
  add_executable(okavix-cmd-essai src/main/main_cmd.cpp)
  target_link_libraries(okavix-cmd-essai PRIVATE okavix-core okavix-assets-essai)
  target_compile_options(okavix-cmd-essai PRIVATE ${OKAVIX_WARNINGS})
  # The host tests that apply without the window (the packer's own tests run on the build machine).
  set(OKAVIX_TESTS_WINDOWS resultat_test assets_test export_fichier_test wifi_texte_test wifi_requete_test wifi_tentatives_test
      wifi_etat_test wifi_api_test wifi_http_test wifi_commandes_test wifi_charge_test mises_a_jour_regles_test
      mises_a_jour_windows_test origine_page_test page_webview2_test couches_test commandes_test plateforme_test
      plateforme_windows_test commandes_cle_test chiffrement_aes_gcm_test wifi_etat_chiffre_test)
  list(TRANSFORM OKAVIX_TESTS_WINDOWS REPLACE "^(.+)$" "tests/host/\\1.cpp")
  # The update commands start curl.exe from the system folder: scripts/tester-windows.sh puts this
  # stand-in there in the tests' own Wine prefix, so the update tests never reach a real curl.
  add_executable(okavix-tests ${OKAVIX_TESTS_WINDOWS})
  set_target_properties(okavix-tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/essais")
  add_executable(okavix-curl-essai tests/host/curl_essai.cpp src/platform/empreinte_sha256_windows.cpp)
  target_include_directories(okavix-curl-essai PRIVATE src)
  target_link_libraries(okavix-curl-essai PRIVATE okavix-json winhttp crypt32 bcrypt)
  set_target_properties(okavix-curl-essai PROPERTIES OUTPUT_NAME curl-essai RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/essais")
  target_link_libraries(okavix-tests PRIVATE okavix-core okavix-assets-essai gtest gtest_main advapi32)
  target_compile_options(okavix-tests PRIVATE ${OKAVIX_WARNINGS})
  # The update tests serve this small program as the installer and check that it ran.
  add_executable(okavix-installeur-essai tests/host/installeur_essai.cpp)
  # The platform tests start these: one prints its arguments, one tells which handles it inherited.
  add_executable(okavix-arguments-essai tests/host/arguments_essai.cpp)
  add_executable(okavix-heritage-essai tests/host/heritage_essai.cpp)
  add_dependencies(okavix-tests okavix-arguments-essai okavix-heritage-essai okavix-cmd-essai okavix-curl-essai
                   okavix-installeur-essai)
  # The sources and programs as Wine sees the build machine's root (drive Z:).
  target_compile_definitions(okavix-tests PRIVATE OKAVIX_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
                             OKAVIX_ARGUMENTS_ESSAI="Z:$<TARGET_FILE:okavix-arguments-essai>"
                             OKAVIX_HERITAGE_ESSAI="Z:$<TARGET_FILE:okavix-heritage-essai>"
                             OKAVIX_INSTALLEUR_ESSAI="Z:$<TARGET_FILE:okavix-installeur-essai>")
endif()
