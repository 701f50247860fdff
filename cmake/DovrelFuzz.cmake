# libFuzzer targets: clang's -fsanitize=fuzzer (Debian: clang and libclang-rt-dev).
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] DOVREL_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT DOVREL_HAVE_LIBFUZZER)
    message(FATAL_ERROR "DOVREL_FUZZ needs a compiler with libFuzzer: configure with "
                        "CXX=clang++ (Debian packages clang and libclang-rt-dev)")
endif()
if(NOT DOVREL_TESTS)
    message(FATAL_ERROR "DOVREL_FUZZ needs DOVREL_TESTS: the fuzz targets live beside the tests")
endif()

# Every fuzz executable, so that a fuzz build folder can build only them.
add_custom_target(dovrel_fuzz)

# Seconds of the long run of each target (label "long"); 0 adds none.
set(DOVREL_FUZZ_SECONDS 0 CACHE STRING "Length of the long fuzz runs (CTest label long), 0 for none")

# dovrel_fuzz_run(test target work OPTIONS ... SEEDS ...): a CTest entry that fuzzes target from
# the seeds in the folder work, emptied first: new inputs go to work/corpus (libFuzzer writes to
# the first folder given), crash files to work/.
function(dovrel_fuzz_run test target work)
    cmake_parse_arguments(ARG "" "" "OPTIONS;SEEDS" ${ARGN})
    add_test(NAME ${test}
        COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1/corpus\" && shift && exec \"$@\"" sh ${work}
                $<TARGET_FILE:${target}> ${ARG_OPTIONS} -artifact_prefix=${work}/ ${work}/corpus
                ${ARG_SEEDS})
endfunction()

# dovrel_fuzz_target(name SOURCES ... DEPS ... RUNS n SEEDS path... [DICT file]): the executable
# fuzz_<name>, and a CTest entry (label "fuzz") that fuzzes it with a fixed seed for n inputs (a
# few seconds; at most 30), starting from the seeds: the packaged resources themselves (folders,
# or files copied into a seed folder of the build), so the seeds never fall behind them. New
# inputs and crash files go to a folder of the build, emptied before each run; nothing in the
# source tree is written. With DOVREL_FUZZ_SECONDS, also fuzz_<name>_long (label "long"): the
# same from the same seeds for that many seconds.
function(dovrel_fuzz_target name)
    cmake_parse_arguments(ARG "" "DICT;RUNS" "SOURCES;DEPS;SEEDS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    dovrel_settings(${target})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(dovrel_fuzz ${target})

    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(options -seed=1 -timeout=20 -print_final_stats=1)
    if(ARG_DICT)
        list(APPEND options -dict=${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT})
    endif()
    set(seeds "")
    foreach(seed ${ARG_SEEDS})
        if(IS_DIRECTORY ${seed})
            list(APPEND seeds ${seed})
        else()
            get_filename_component(file ${seed} NAME)
            configure_file(${seed} ${work}-seeds/${file} COPYONLY)
            list(APPEND seeds ${work}-seeds)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES seeds)
    set(environment "DOVREL_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
    dovrel_fuzz_run(${target} ${target} ${work}
        OPTIONS ${options} -runs=${ARG_RUNS} -max_total_time=30 SEEDS ${seeds})
    set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT 120 ENVIRONMENT ${environment})
    if(DOVREL_FUZZ_SECONDS GREATER 0)
        dovrel_fuzz_run(${target}_long ${target} ${work}-long
            OPTIONS ${options} -max_total_time=${DOVREL_FUZZ_SECONDS} SEEDS ${seeds})
        math(EXPR timeout "${DOVREL_FUZZ_SECONDS} + 120")
        set_tests_properties(${target}_long PROPERTIES LABELS long TIMEOUT ${timeout}
            ENVIRONMENT ${environment})
    endif()
endfunction()
