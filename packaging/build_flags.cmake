# Flags of every build: Debian's default hardening (what dpkg-buildflags gives with
# hardening=+all: fortified functions, a strong stack protector, format checks, PIE, full
# RELRO with BIND_NOW) and reproducible output (no build folder in the binaries, one time
# stamp from the last commit in every generated file and in the package).

# Build folder and source folder are named "." in debug information and in __FILE__, so
# that two folders give the same bytes.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
# The toolkit's generated meta-object files include each header by its path under the include
# folders, not by a path from the build folder back to the source folder.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)
# Fortified functions need the optimiser; the sanitizers bring checks of their own.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()

# SOURCE_DATE_EPOCH: as given, else the time of the last commit (a build folder keeps the
# one it was configured with). Every custom build step (the resource compiler's file times,
# the packed archive) and CPack (the package's file times) read it.
set(MG_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(MG_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE MG_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
if(MG_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
               "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${MG_SOURCE_DATE_EPOCH}")
else()
  set(MG_SOURCE_DATE_EPOCH "")
  message(STATUS "No SOURCE_DATE_EPOCH and no commit to take it from: builds carry today's times")
endif()
