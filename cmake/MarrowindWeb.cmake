# The browser build (scripts/web-build configures it with emcmake and -DMARROWIND_WEB=ON).
# marrowind_web_compile() before the sources: flags for every target; marrowind_web_link() after
# them: what the game's page is linked with.
option(MARROWIND_WEB "Build for the browser with emscripten (scripts/web-build)" OFF)

macro(marrowind_web_compile)
  if(MARROWIND_WEB)
    if(NOT EMSCRIPTEN)
      message(FATAL_ERROR "MARROWIND_WEB needs the emscripten toolchain: run scripts/web-build")
    endif()
    # The code catches exceptions; the C++ library's coroutines are still the TS's.
    add_compile_options(-fexceptions -fcoroutines-ts -Wno-deprecated-experimental-coroutine)
    add_link_options(-fexceptions)
    # What the web's C++ library lacks (coroutine, charconv's floats, make_unique_for_overwrite).
    include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/core/compat)
    if(MARROWIND_TESTS)
      # The suite's programs run under node, on the machine's own files.
      add_link_options(-sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                       -sTOTAL_STACK=8388608)
    endif()
  endif()
endmacro()

function(marrowind_web_link)
  if(NOT MARROWIND_WEB OR NOT TARGET marrowind)
    return()
  endif()
  if(MARROWIND_TESTS)
    # The suite's build runs its programs under node: the game too, as marrowind.js (headless
    # runs work there); the page is built without the tests.
    target_link_options(marrowind PRIVATE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
    return()
  endif()
  set(web ${CMAKE_SOURCE_DIR}/web)
  set(fonts /usr/share/fonts/truetype)
  set_target_properties(marrowind PROPERTIES OUTPUT_NAME index SUFFIX .html)
  target_link_options(marrowind PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
    -sMINIFY_HTML=0 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[FS,ccall,UTF8ToString] -sEXPORTED_FUNCTIONS=[_main,_free]
    # What SDL's audio and timers call from JavaScript (in a file: the names start with `$`,
    # which no shell line keeps).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json
    "SHELL:--shell-file ${web}/shell.html" "SHELL:--pre-js ${web}/pre.js"
    # The designer data, and the fonts the UI reads at the paths it reads them from on Debian.
    # (SHELL: keeps each option with its value: CMake folds repeated options together.)
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${fonts}/dejavu/DejaVuSans-Bold.ttf@${fonts}/dejavu/DejaVuSans-Bold.ttf"
    "SHELL:--preload-file ${fonts}/dejavu/DejaVuSans.ttf@${fonts}/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/font-awesome/fontawesome-webfont.ttf@${fonts}/font-awesome/fontawesome-webfont.ttf")
  set_property(TARGET marrowind APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js)
endfunction()
