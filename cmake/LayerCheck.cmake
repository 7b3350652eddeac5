# The layer table (cmake/Layers.cmake) and its checks. cv_layer() records a library's layer;
# cv_check_layer_table() fails the configure step for a library left out of the table; the link
# graph itself is checked by scripts/check_layers.py on the graph `cmake --graphviz` writes.

# cv_layer(<library> <layer>)
function(cv_layer library layer)
  if(NOT layer IN_LIST CV_LAYERS)
    message(FATAL_ERROR "cv_layer(${library} ${layer}): no such layer; the layers are: ${CV_LAYERS}")
  endif()
  set_property(GLOBAL PROPERTY CV_LAYER_${library} ${layer})
endfunction()

# The libraries of the directory and of those below it.
function(cv_layered_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    cv_layered_targets(more ${sub})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# cv_check_layer_table(<table file>): every library built here has a line in the table.
function(cv_check_layer_table table)
  cv_layered_targets(targets ${CMAKE_SOURCE_DIR})
  set(missing "")
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} TYPE)
    if(kind MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      get_property(layer GLOBAL PROPERTY CV_LAYER_${target})
      if(NOT layer)
        list(APPEND missing ${target})
      endif()
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " names)
    list(JOIN CV_LAYERS " " layers)
    file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${table})
    message(FATAL_ERROR "Libraries without a layer: ${names}. Add a line `cv_layer(<library> <layer>)` for each "
                        "to ${where} (layers, bottom to top: ${layers}).")
  endif()
endfunction()

# The graph options for `cmake --graphviz`: the project's libraries and executables only.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CMakeGraphVizOptions.cmake CONTENT
  "set(GRAPHVIZ_EXTERNAL_LIBS FALSE)\nset(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")

# cv_layer_link_to_undo(<library> <library it links>): read by the check script only.
function(cv_layer_link_to_undo library linked)
endfunction()
