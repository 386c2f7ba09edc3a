# The Debian package, made by ./scripts/package with CPack from what cmake --install puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kazumiru)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${KAZUMIRU_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KAZUMIRU_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flash-card drill for school mathematics")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kazumiru (カズミル) shows the problems of a plain-text problem file
one after another in very large type, like flash cards: the question, a timed
wait, the answer in blue, then the next problem. Fractions, exponents and roots
written in a small one-line notation are typeset as in a textbook. The
interface is in Japanese; sample problem sets for five grades are included.
.
kazumiru-check tells a teacher how a new problem file will show; the problem
editor kazumiru-edit, with a menu entry of its own, shows each problem as it is
typed, with the checker's findings; kazumiru-print makes worksheets and answer
keys from problem files as PDF.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KAZUMIRU_HOMEPAGE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from what the programs link; the rest is what Qt loads at run time (the
# window system's plugin, the Japanese standard dialogs), the faces the window asks for and
# the faces a worksheet is set in as a textbook.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-horai-umefont, fonts-kouzan-mouhitsu | fonts-seto, fonts-texgyre-math, fonts-texgyre, fonts-morisawa-bizud-mincho, fonts-klee")
set(CPACK_STRIP_FILES ON)
include(CPack)
