# The layers of src/ as their #include lines keep them: fails, naming each file and the line,
# where a room includes what its layer must not see. Run as a test of the suite:
#
#   cmake -DSOURCE_DIR=<checkout> -P cmake/check_layers.cmake
#
# A rule names the rooms it covers (folders under src/, with what inside them it spares) and a
# regular expression for the include targets they must not name. A new rule is one more call.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: pass -DSOURCE_DIR=<checkout>")
endif()

set(failures 0)

# layer_rule(WHY ROOMS room... [EXCEPT room...] FORBID regex)
function(layer_rule why)
  cmake_parse_arguments(ARG "" "FORBID" "ROOMS;EXCEPT" ${ARGN})
  set(files)
  foreach(room IN LISTS ARG_ROOMS)
    file(GLOB_RECURSE found ${SOURCE_DIR}/src/${room}/*.h ${SOURCE_DIR}/src/${room}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  foreach(room IN LISTS ARG_EXCEPT)
    list(FILTER files EXCLUDE REGEX "^${SOURCE_DIR}/src/${room}/")
  endforeach()
  set(bad 0)
  foreach(f IN LISTS files)
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*).*" "\\1" target "${line}")
      if(target MATCHES "${ARG_FORBID}")
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        message(SEND_ERROR "${rel}: ${line}\n  (${why})")
        math(EXPR bad "${bad} + 1")
      endif()
    endforeach()
  endforeach()
  math(EXPR total "${failures} + ${bad}")
  set(failures ${total} PARENT_SCOPE)
endfunction()

set(game state look run menus garage monetisation scenes)

layer_rule("the platform includes no game code" ROOMS platform FORBID "^(state|run|menus|garage|monetisation|scenes|desktop)/")
layer_rule("only the desktop shell sees SDL, OpenGL and Dear ImGui" ROOMS platform ${game}
           FORBID "^(SDL|SDL2/|epoxy/|GL/|GLES[0-9]*/|imgui|backends/imgui)")
layer_rule("Bullet stays inside the physics and the vehicle package" ROOMS platform ${game} desktop
           EXCEPT platform/physics platform/vehicle FORBID "^(bt[A-Z]|Bullet|LinearMath/|bullet/)")
layer_rule("the desktop shell draws models and turns events into input: it names no vehicle, physics or game type"
           ROOMS desktop FORBID "^(platform/vehicle|platform/physics|state|run|menus|garage|monetisation|scenes)/")
# Inside the game: the rooms below the scenes stack state / look / monetisation, then the run
# and the menus side by side, then the garage; the scenes assemble them all.
layer_rule("the game's state and the vehicle look sit under every other room"
           ROOMS state look FORBID "^(run|menus|garage|monetisation|scenes)/")
layer_rule("the run and the menus are rooms side by side: the run includes no menu"
           ROOMS run FORBID "^(menus|garage|scenes)/")
layer_rule("the garage builds on the menus and the vehicle look, never on the run"
           ROOMS garage FORBID "^(run|scenes)/")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) cross a layer")
endif()
