# The layer check (ctest test "layers"): every #include "x/..." in the
# product's folders must name the folder itself or one allowed below it.
#   cmake -DROOT=<source tree> -P cmake/check_layers.cmake
# Fails naming each include that runs back up.
cmake_minimum_required(VERSION 3.25)

# A folder, then the folders it may include besides itself.  A name
# without a slash stands for every folder under it.  Lowest first.
set(layers
  "platform/text:"
  "platform/fs:platform/text"
  "platform/sys:platform/fs platform/text"
  "platform/term:platform/text"
  "platform/sound:"
  "helpfile:"
  "ui/mem:"
  "ui/files:platform ui/mem"
  "ui/screen:platform ui/mem"
  "ui/input:platform"
  "ui/dialog:platform ui/mem ui/screen ui/input"
  "ui/controls:platform ui/mem ui/screen ui/input ui/dialog"
  "ui/msgbox:platform ui/mem ui/files ui/screen ui/input"
  "ui/chooser:platform ui/mem ui/files ui/screen ui/input ui/dialog ui/controls"
  "ui/table:platform ui/mem ui/screen ui/input ui/dialog ui/controls"
  "editor:platform ui"
  "store:platform ui"
  "addressing:platform ui"
  "dispatcher:platform"
  # The binding loads the dispatcher library, so it sees its entry points.
  "delivery:platform ui store addressing dispatcher"
  "shell:platform helpfile ui editor store addressing delivery"
  # The help compiler shares only the help file's format with the client.
  "tools/helpc:helpfile"
  "tools:platform helpfile ui editor store addressing delivery dispatcher shell")

if(NOT ROOT)
  message(FATAL_ERROR "layers: run with -DROOT=<source tree>")
endif()

set(names "")
foreach(entry IN LISTS layers)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 folder)
  list(APPEND names ${folder})
  set(allowed_${folder} "")
  list(LENGTH parts n)
  if(n GREATER 1)
    list(GET parts 1 below)
    string(REPLACE " " ";" allowed_${folder} "${below}")
  endif()
endforeach()

# The table entry an include path falls in ("ui/msgbox/msgbox.h" ->
# ui/msgbox, "shell/core/state.h" -> shell); empty when none.
function(layer_of path out)
  set(best "")
  foreach(name IN LISTS names)
    string(LENGTH "${name}" len)
    string(LENGTH "${best}" best_len)
    string(FIND "${path}" "${name}/" at)
    if(at EQUAL 0 AND len GREATER best_len)
      set(best ${name})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# True when `target` (a table entry) is `folder`, or named by an entry of
# its allowed list (a bare top folder covers every entry under it).
function(may_include folder target out)
  set(ok FALSE)
  if(target STREQUAL folder)
    set(ok TRUE)
  endif()
  foreach(a IN LISTS allowed_${folder})
    if(target STREQUAL a OR target MATCHES "^${a}/")
      set(ok TRUE)
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

set(known_roots platform helpfile ui editor store addressing delivery dispatcher shell tools tests bench)
set(failures 0)
foreach(folder IN LISTS names)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    layer_of(${source} own)
    if(NOT own STREQUAL folder)
      continue()  # a deeper entry checks it
    endif()
    file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      string(REGEX REPLACE "/.*" "" root "${included}")
      if(NOT root IN_LIST known_roots OR included STREQUAL root)
        continue()
      endif()
      layer_of(${included} target)
      if(target)
        may_include(${folder} ${target} ok)
      else()
        set(ok FALSE)  # tests/, bench/: never from the product
      endif()
      if(NOT ok)
        string(REPLACE ";" " " below "${allowed_${folder}}")
        message(SEND_ERROR "layers: ${source} includes \"${included}\"; ${folder} may include only itself and: ${below}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "layers: ${failures} include(s) run back up")
endif()
list(LENGTH names count)
message(STATUS "layers: every include of ${count} folders runs down")
