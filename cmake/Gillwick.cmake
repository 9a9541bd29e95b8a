# Shared build settings and helpers for every target of the project.

add_library(gillwick_warnings INTERFACE)
target_compile_options(gillwick_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Wunused -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
target_compile_definitions(gillwick_warnings INTERFACE
    QT_NO_CAST_FROM_ASCII_WARNINGS QT_NO_KEYWORDS QT_NO_FOREACH)

if(GILLWICK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

find_program(XVFB_RUN xvfb-run)

# gillwick_add_test(NAME name SOURCES ... LIBS ... [DISPLAY] [LABELS ...])
# DISPLAY tests need a real X server with OpenGL and run under xvfb-run; the rest need no display.
function(gillwick_add_test)
    cmake_parse_arguments(T "DISPLAY" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test gillwick_warnings ${T_LIBS})
    if(T_DISPLAY)
        if(NOT XVFB_RUN)
            message(FATAL_ERROR "xvfb-run is needed for display tests; run tools/setup")
        endif()
        add_test(NAME ${T_NAME}
                 COMMAND ${XVFB_RUN} -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:${T_NAME}>)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "display;${T_LABELS}")
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME} PROPERTIES
            LABELS "unit;${T_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()

# The fuzz build instruments every library for coverage and sanitizers; each fuzz target links
# the libFuzzer driver itself (-fsanitize=fuzzer).
if(GILLWICK_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
