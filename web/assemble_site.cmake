# cmake -DSHELL=web/shell -DMODULE=.../kazumiru_page.js -DEXAMPLES=examples -DICON=...svg
#       -DICON_PNG=...png -DBEEP=app/sound/beep.wav -DFONTS=.../web-fonts -DNODE=node
#       -DSTAMP=web/stamp_sw.mjs -DRELEASE=0.1 -DSITE=build/web -P assemble_site.cmake
# The site: the page's shell at its root, the module beside it, the run's beep, the sliced fonts
# in fonts/, and the bundled sample sets in their grade folders with an index the page lists
# them from (a static host lists no folder); last, the service worker stamped with what the
# site holds.
foreach(variable IN ITEMS SHELL MODULE EXAMPLES ICON ICON_PNG BEEP FONTS NODE STAMP RELEASE SITE)
    if(NOT ${variable})
        message(FATAL_ERROR "assemble_site.cmake needs -D${variable}=")
    endif()
endforeach()

file(MAKE_DIRECTORY ${SITE})
file(GLOB shell_files LIST_DIRECTORIES false ${SHELL}/*)
string(REGEX REPLACE "\\.js$" ".wasm" module_wasm ${MODULE})
file(COPY ${shell_files} ${MODULE} ${module_wasm} DESTINATION ${SITE})
file(COPY_FILE ${ICON} ${SITE}/icon.svg ONLY_IF_DIFFERENT)
file(COPY_FILE ${BEEP} ${SITE}/beep.wav ONLY_IF_DIFFERENT) # the run's beep, the desktop's sound
file(COPY_FILE ${ICON_PNG} ${SITE}/icon-256.png ONLY_IF_DIFFERENT)
# Slices that left the fonts leave the site too.
file(REMOVE_RECURSE ${SITE}/fonts)
file(COPY ${FONTS}/ DESTINATION ${SITE}/fonts)

# Files that left the sample sets leave the site too.
file(REMOVE_RECURSE ${SITE}/examples)
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${EXAMPLES} ${EXAMPLES}/*)
list(SORT folders)
set(index "{\"folders\":{")
set(first_folder ON)
foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${EXAMPLES}/${folder})
        continue()
    endif()
    file(GLOB names LIST_DIRECTORIES false RELATIVE ${EXAMPLES}/${folder} ${EXAMPLES}/${folder}/*.txt)
    list(SORT names)
    file(COPY ${EXAMPLES}/${folder} DESTINATION ${SITE}/examples FILES_MATCHING PATTERN "*.txt")
    if(NOT first_folder)
        string(APPEND index ",")
    endif()
    set(first_folder OFF)
    string(APPEND index "\"${folder}\":[")
    set(first_name ON)
    foreach(name IN LISTS names)
        if(name MATCHES "[\"\\\\]")
            message(FATAL_ERROR "${folder}/${name}: a sample's name may hold no quote or backslash")
        endif()
        if(NOT first_name)
            string(APPEND index ",")
        endif()
        set(first_name OFF)
        string(APPEND index "\"${name}\"")
    endforeach()
    string(APPEND index "]")
endforeach()
string(APPEND index "}}\n")
file(WRITE ${SITE}/examples/index.json "${index}")

# Any change to the site is a new service worker, which browsers take on their next start.
execute_process(COMMAND ${NODE} ${STAMP} ${SITE} ${RELEASE} RESULT_VARIABLE stamped)
if(NOT stamped EQUAL 0)
    message(FATAL_ERROR "could not stamp ${SITE}/sw.js")
endif()
