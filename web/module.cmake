# The checker's module for the page, built under cmake/toolchains/wasm32.cmake by the sub-build
# that web/page.cmake starts: the core, with src/web_main.cpp in place of the command line.
add_executable(powerlaw-check-module src/web_main.cpp)
target_link_libraries(powerlaw-check-module PRIVATE powerlaw_core powerlaw_warnings)
set_target_properties(powerlaw-check-module PROPERTIES OUTPUT_NAME powerlaw-check SUFFIX .wasm)
# Names stripped, as the page carries the module; memory bounded, so that a file the checker
# cannot hold ends in "Cannot allocate memory" and not in a tab the browser kills. The core holds
# at most some 8 MiB (bench/run), and 256 MiB leaves room for that many times over.
target_link_options(powerlaw-check-module PRIVATE -Wl,--strip-all -Wl,--max-memory=268435456)
# WebAssembly's 128-bit SIMD, which every browser of the last years and node run: the compiler
# uses it where the native build has SSE2 or AVX2 (the sweep of a value's places among them),
# and a sorted file's check takes some 50 ms in node, where it took 85 (native 43).
target_compile_options(powerlaw_core PUBLIC -msimd128)
# The core's tables are worked out when the module loads, not carried in it: two thirds of its
# size, and some milliseconds (docs/web.md). Their code then runs with large locals, so the
# stack is 4 MiB, and first in memory, where running past it traps rather than overwrite data.
target_compile_definitions(powerlaw_core PUBLIC POWERLAW_TABLES_AT_LOAD)
target_link_options(powerlaw-check-module PRIVATE -Wl,-z,stack-size=4194304 -Wl,--stack-first)
