# powerlaw-check.html: the checker in WebAssembly, in one page (docs/web.md). Built where
# Debian's Clang 19 for wasm32-wasi and node are there (scripts/install-packages web), by a
# sub-build of this project under cmake/toolchains/wasm32.cmake; left out otherwise, saying so.
option(POWERLAW_PAGE "Build powerlaw-check.html where its toolchain is there" ON)
set(POWERLAW_PAGE_BUILT OFF)
set(page_missing "")
if(POWERLAW_PAGE AND NOT POWERLAW_FUZZ AND (NOT CMAKE_CROSSCOMPILING OR WIN32))
  find_program(POWERLAW_WASM_CXX clang++-19)
  find_program(POWERLAW_WASM_LD wasm-ld-19)
  find_program(NODE node)
  foreach(need IN ITEMS "POWERLAW_WASM_CXX;clang-19" "POWERLAW_WASM_LD;lld-19" "NODE;nodejs")
    list(GET need 0 var)
    list(GET need 1 package)
    if(NOT ${var})
      list(APPEND page_missing ${package})
    endif()
  endforeach()
  foreach(need IN ITEMS "/usr/lib/wasm32-wasi/libc.a;wasi-libc"
                        "/usr/lib/wasm32-wasi/libc++.a;libc++-19-dev-wasm32"
                        "/usr/lib/wasm32-wasi/libc++abi.a;libc++abi-19-dev-wasm32"
                        "/usr/lib/llvm-19/lib/clang/19/lib/wasi/libclang_rt.builtins-wasm32.a;libclang-rt-19-dev-wasm32")
    list(GET need 0 file)
    list(GET need 1 package)
    if(NOT EXISTS ${file})
      list(APPEND page_missing ${package})
    endif()
  endforeach()
  if(page_missing)
    list(JOIN page_missing " " page_missing)
    message(STATUS "powerlaw-check.html left out: missing Debian packages ${page_missing} "
                   "(scripts/install-packages web installs them)")
  else()
    set(POWERLAW_PAGE_BUILT ON)
  endif()
elseif(POWERLAW_PAGE)
  message(STATUS "powerlaw-check.html left out: it is built by native and Windows builds only")
endif()

if(POWERLAW_PAGE_BUILT)
  include(ExternalProject)
  set(POWERLAW_MODULE ${CMAKE_BINARY_DIR}/wasm/powerlaw-check.wasm)
  ExternalProject_Add(powerlaw_module
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/wasm
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/wasm32.cmake
               -DCMAKE_BUILD_TYPE=Release -DPOWERLAW_WERROR=${POWERLAW_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${POWERLAW_MODULE})
  set(POWERLAW_PAGE_FILE ${CMAKE_BINARY_DIR}/powerlaw-check.html)
  set(page_sources web/page.html web/page.css web/page.js web/worker.js web/module.js
                   web/make_page.js)
  add_custom_command(OUTPUT ${POWERLAW_PAGE_FILE}
    COMMAND ${NODE} ${PROJECT_SOURCE_DIR}/web/make_page.js ${PROJECT_SOURCE_DIR}/web
            ${POWERLAW_MODULE} ${PROJECT_VERSION} ${POWERLAW_PAGE_FILE}
    DEPENDS ${page_sources} ${POWERLAW_MODULE} VERBATIM)
  add_custom_target(page ALL DEPENDS ${POWERLAW_PAGE_FILE})
  add_dependencies(page powerlaw_module)
  if(WIN32)
    install(FILES ${POWERLAW_PAGE_FILE} DESTINATION .)
  else()
    install(FILES ${POWERLAW_PAGE_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/powerlaw)
  endif()
endif()
