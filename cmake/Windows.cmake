# The Windows build of the host core (MinGW-w64 cross-build, see cmake/mingw-w64-x86_64.cmake).
# No window (it needs the platform's web view SDK) and no asset store (no Brotli decoder among
# Debian's MinGW packages). Its tests run under Wine: make test-windows.

# Header-only nlohmann-json from the build machine, without the rest of its /usr/include.
set(OKAVIX_ENTETES_HOTE "${CMAKE_BINARY_DIR}/entetes-hote")
file(MAKE_DIRECTORY "${OKAVIX_ENTETES_HOTE}")
file(CREATE_LINK /usr/include/nlohmann "${OKAVIX_ENTETES_HOTE}/nlohmann" SYMBOLIC)
add_library(okavix-json INTERFACE)
target_include_directories(okavix-json SYSTEM INTERFACE "${OKAVIX_ENTETES_HOTE}")
add_library(nlohmann_json::nlohmann_json ALIAS okavix-json)

# Windows 10 APIs; wide-character calls everywhere.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)

find_package(Threads REQUIRED)
add_library(okavix-plateforme STATIC src/platform/plateforme_windows.cpp src/platform/texte_windows.cpp
            src/platform/sockets_windows.cpp)
target_include_directories(okavix-plateforme PUBLIC src "${GENERATED_DIR}")
target_link_libraries(okavix-plateforme PUBLIC shell32 bcrypt advapi32 ws2_32 Threads::Threads)
target_compile_options(okavix-plateforme PRIVATE ${OKAVIX_WARNINGS})

file(GLOB OKAVIX_FICHIERS_SOURCES CONFIGURE_DEPENDS src/fichiers/*.cpp)
add_library(okavix-fichiers STATIC ${OKAVIX_FICHIERS_SOURCES})
target_link_libraries(okavix-fichiers PUBLIC okavix-plateforme)
target_compile_options(okavix-fichiers PRIVATE ${OKAVIX_WARNINGS})

# Update checks and downloads through curl.exe (shipped with Windows 10 and later); digests by BCrypt.
file(GLOB OKAVIX_MAJ_SOURCES CONFIGURE_DEPENDS src/mises_a_jour/*.cpp)
list(REMOVE_ITEM OKAVIX_MAJ_SOURCES "${CMAKE_SOURCE_DIR}/src/mises_a_jour/empreinte_sha256.cpp")
add_library(okavix-mises-a-jour STATIC ${OKAVIX_MAJ_SOURCES})
target_link_libraries(okavix-mises-a-jour PUBLIC okavix-fichiers okavix-plateforme okavix-json)
target_compile_options(okavix-mises-a-jour PRIVATE ${OKAVIX_WARNINGS})

file(GLOB_RECURSE OKAVIX_WIFI_SOURCES CONFIGURE_DEPENDS src/wifi/*.cpp)
add_library(okavix-wifi STATIC ${OKAVIX_WIFI_SOURCES})
target_link_libraries(okavix-wifi PUBLIC okavix-fichiers okavix-plateforme okavix-json)
target_compile_options(okavix-wifi PRIVATE ${OKAVIX_WARNINGS})

# The command table without the asset store.
add_library(okavix-core STATIC src/main/commandes.cpp src/main/table_commandes.cpp src/fenetre/origine_page.cpp)
target_link_libraries(okavix-core PUBLIC okavix-wifi okavix-mises-a-jour okavix-fichiers okavix-plateforme okavix-json)
target_compile_options(okavix-core PRIVATE ${OKAVIX_WARNINGS})

# okavix-cmd.exe: its collaboration server answers the API; the front end's files are absent (404).
add_executable(okavix-cmd src/main/main_cmd.cpp)
target_compile_definitions(okavix-cmd PRIVATE OKAVIX_SANS_MAGASIN=1)
target_link_libraries(okavix-cmd PRIVATE okavix-core)
target_compile_options(okavix-cmd PRIVATE ${OKAVIX_WARNINGS})

if(OKAVIX_TESTS)
  # GoogleTest from Debian's source, built with the cross compiler.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # The host tests that apply without the asset store, the window and the update download.
  set(OKAVIX_TESTS_WINDOWS resultat_test export_fichier_test wifi_texte_test wifi_requete_test wifi_tentatives_test
      wifi_etat_test wifi_api_test wifi_http_test wifi_commandes_test mises_a_jour_regles_test origine_page_test
      couches_test commandes_test plateforme_test)
  list(TRANSFORM OKAVIX_TESTS_WINDOWS REPLACE "^(.+)$" "tests/host/\\1.cpp")
  add_executable(okavix-tests ${OKAVIX_TESTS_WINDOWS})
  target_link_libraries(okavix-tests PRIVATE okavix-core gtest gtest_main advapi32)
  target_compile_options(okavix-tests PRIVATE ${OKAVIX_WARNINGS})
  # The sources as Wine sees the build machine's root (drive Z:).
  add_executable(okavix-arguments-essai tests/host/arguments_essai.cpp)
  add_dependencies(okavix-tests okavix-arguments-essai)
  target_compile_definitions(okavix-tests PRIVATE OKAVIX_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
                             OKAVIX_ARGUMENTS_ESSAI="Z:$<TARGET_FILE:okavix-arguments-essai>")
endif()
