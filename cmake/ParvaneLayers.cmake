# SPDX-License-Identifier: GPL-3.0-or-later
# The direction of the project's libraries (docs/architecture.md): each has a layer, and links,
# PUBLIC, PRIVATE or INTERFACE, only libraries of lower layers: never one above it, nor one
# beside it (the window and the command line use neither the other). Targets that have no
# layer here (the tests, the benchmarks, the options every target links) may link anything.
include_guard(GLOBAL)

set(PARVANE_LAYERS
    "parvane_sizes"
    "parvane_messages"
    "parvane_files parvane_hash"
    "parvane_copy parvane_par2 parvane_gf16"
    "parvane_sets"
    "parvane_recovery"
    "parvane_engine"
    "parvane_i18n parvane_utils"
    "parvane_help"
    "parvane_cli parvane_ui"
    "parvane")

# Fails the configure step when a library of the project links one of its own layer or above.
#   parvane_assert_layers()
function(parvane_assert_layers)
    set(layer 0)
    foreach(members IN LISTS PARVANE_LAYERS)
        separate_arguments(members)
        foreach(target IN LISTS members)
            set(layer_of_${target} ${layer})
        endforeach()
        math(EXPR layer "${layer} + 1")
    endforeach()
    foreach(members IN LISTS PARVANE_LAYERS)
        separate_arguments(members)
        foreach(target IN LISTS members)
            if(NOT TARGET ${target})
                continue()
            endif()
            get_target_property(libs ${target} LINK_LIBRARIES)
            get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
            foreach(lib IN LISTS libs ilibs)
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
                if(DEFINED layer_of_${lib} AND NOT layer_of_${lib} LESS layer_of_${target})
                    message(FATAL_ERROR "${target} links ${lib}, which is not below it "
                                        "(the layers are in cmake/ParvaneLayers.cmake)")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
