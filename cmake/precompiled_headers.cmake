# A clean build (CI, a newcomer's first build) spends much of its time parsing the same standard,
# Qt and GoogleTest headers again for every source file. Precompiled once per target, they are
# read back in a fraction of that time. ccache cannot cache a file compiled against a precompiled
# header without extra settings, so builds that use it (the developers' incremental ones) keep
# parsing the headers and are served by the cache instead.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(qm_pch_default OFF)
else()
  set(qm_pch_default ON)
endif()
option(QM_PRECOMPILED_HEADERS "Precompile the common headers (off when ccache is the launcher)"
       ${qm_pch_default})
if(QM_PRECOMPILED_HEADERS)
  # A header the compiler cannot use is parsed again in silence: say so instead.
  add_compile_options(-Winvalid-pch)
endif()

# The standard headers most of our sources include.
set(QM_STD_PCH <algorithm> <array> <cstddef> <cstdint> <cstring> <functional> <memory> <optional>
    <span> <string> <string_view> <utility> <vector>)

# Each library and program of FOLDER with at least three C++ sources gets the standard headers
# (and EXTRA, e.g. Qt's) precompiled; for fewer sources the header costs more than it saves.
function(qm_precompile_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXTRA")
  if(NOT QM_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count GREATER_EQUAL 3)
      target_precompile_headers(${target} PRIVATE ${QM_STD_PCH} ${arg_EXTRA})
    endif()
  endforeach()
endfunction()
