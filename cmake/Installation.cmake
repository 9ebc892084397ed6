# Install rules of the desktop program (the Debian package is built from them: make package).
# The program's data never goes here: it stays in the user's folders ($XDG_DATA_HOME).
include(GNUInstallDirs)

string(TIMESTAMP OKAVIX_DATE_VERSION "%Y-%m-%d" UTC)
set(OKAVIX_DOSSIER_PAQUET "${CMAKE_SOURCE_DIR}/paquet")
set(OKAVIX_ENTREE_BUREAU "${GENERATED_DIR}/${OKAVIX_IDENTIFIANT_APPLICATION}.desktop")
set(OKAVIX_METAINFO "${GENERATED_DIR}/${OKAVIX_IDENTIFIANT_APPLICATION}.metainfo.xml")
configure_file("${OKAVIX_DOSSIER_PAQUET}/com.okavix.jurivex.desktop.in" "${OKAVIX_ENTREE_BUREAU}" @ONLY)
configure_file("${OKAVIX_DOSSIER_PAQUET}/com.okavix.jurivex.metainfo.xml.in" "${OKAVIX_METAINFO}" @ONLY)
string(TOUPPER "${OKAVIX_NOM_PAQUET}" OKAVIX_NOM_PAQUET_MAJ)
set(OKAVIX_PAGE_MANUEL "${GENERATED_DIR}/${OKAVIX_NOM_PAQUET}.1")
configure_file("${OKAVIX_DOSSIER_PAQUET}/programme.1.in" "${OKAVIX_PAGE_MANUEL}" @ONLY)

# Installed under the package name; its window class follows the program's name.
install(PROGRAMS "$<TARGET_FILE:okavix>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME "${OKAVIX_NOM_PAQUET}")
install(FILES "${OKAVIX_ENTREE_BUREAU}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${OKAVIX_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${OKAVIX_PAGE_MANUEL}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# Icons in the hicolor theme: the source logo as it is, and PNG images at the usual sizes,
# rendered at install time from the same logo as the page icons.
set(OKAVIX_LOGO "${CMAKE_SOURCE_DIR}/frontend/src-assets/logo.svg")
set(OKAVIX_DOSSIER_ICONES "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES "${OKAVIX_LOGO}" DESTINATION "${OKAVIX_DOSSIER_ICONES}/scalable/apps"
        RENAME "${OKAVIX_IDENTIFIANT_APPLICATION}.svg")
install(CODE "
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  foreach(taille 16 22 24 32 48 64 128 256 512)
    set(dossier \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${OKAVIX_DOSSIER_ICONES}/\${taille}x\${taille}/apps\")
    file(MAKE_DIRECTORY \"\${dossier}\")
    message(STATUS \"Installing: \${dossier}/${OKAVIX_IDENTIFIANT_APPLICATION}.png\")
    execute_process(COMMAND \"\${RSVG_CONVERT}\" -w \${taille} -h \${taille}
                            -o \"\${dossier}/${OKAVIX_IDENTIFIANT_APPLICATION}.png\" \"${OKAVIX_LOGO}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
")
