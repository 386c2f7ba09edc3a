# The mathematics face's constants as a generated table (textbook_math_table.inc, under
# ${KAZUMIRU_MATH_TABLE_DIR}/render): a small program reads the face's MATH table with HarfBuzz
# while building. The desktop's build includes this from render/; a build of the web edition
# alone runs it as a project of its own (this folder's CMakeLists.txt) and hands the folder to
# the WebAssembly build, so the numbers live once.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET GLOBAL harfbuzz) # the tests read the face too
add_executable(kazumiru_generate_math_table ${CMAKE_CURRENT_LIST_DIR}/generate_math_table.cpp)
target_link_libraries(kazumiru_generate_math_table PRIVATE PkgConfig::HARFBUZZ kazumiru_warnings)
find_file(KAZUMIRU_MATH_FONT texgyretermes-math.otf
          PATHS /usr/share/texmf/fonts/opentype/public/tex-gyre-math
                /usr/share/fonts/opentype/texgyre
          NO_DEFAULT_PATH)
if(NOT KAZUMIRU_MATH_FONT)
    message(FATAL_ERROR "TeX Gyre Termes Math is missing: scripts/setup installs it "
                        "(fonts-texgyre-math)")
endif()
set(KAZUMIRU_MATH_TABLE_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(math_table ${KAZUMIRU_MATH_TABLE_DIR}/render/textbook_math_table.inc)
add_custom_command(OUTPUT ${math_table}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KAZUMIRU_MATH_TABLE_DIR}/render
    COMMAND kazumiru_generate_math_table ${KAZUMIRU_MATH_FONT} "TeX Gyre Termes Math"
            ${math_table}
    DEPENDS kazumiru_generate_math_table ${KAZUMIRU_MATH_FONT}
    COMMENT "Reading the mathematics face's constants")
add_custom_target(kazumiru_math_table ALL DEPENDS ${math_table})
