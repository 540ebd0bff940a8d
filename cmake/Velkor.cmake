# Build helpers shared by every folder.
set(VELKOR_LIB_DIR ${PROJECT_BINARY_DIR}/lib)

# velkor_library(<target> [DEPENDS <libs>...] [RESOURCES <qrc>...])
# One shared library from the sources of the calling folder; libraries find each other through $ORIGIN.
# Each exports its file version through the function VelkorFileVersion (the project's version); a
# function, not a variable, since one global name defined in every library is an ODR violation.
function(velkor_library target)
  cmake_parse_arguments(A "" "" "DEPENDS;RESOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(version_src ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.c)
  file(CONFIGURE OUTPUT ${version_src}
       CONTENT "__attribute__((visibility(\"default\"))) const char* VelkorFileVersion(void) { return \"@PROJECT_VERSION@\"; }\n")
  add_library(${target} SHARED ${srcs} ${version_src} ${A_RESOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_DEPENDS})
  # Start-up: calls to a library's own functions bind inside it (no symbol lookup at load), and
  # only the libraries it uses are loaded with it.
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions -Wl,--as-needed -Wl,-O1)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${VELKOR_LIB_DIR}
    BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()

# velkor_tests(<target> [WIDGETS] [DEPENDS <libs>...] [FIXTURES <ctest fixtures>...])
# One GoogleTest executable from the sources of the calling folder, registered with CTest.
# WIDGETS: the tests run inside a QApplication (offscreen unless QT_QPA_PLATFORM says otherwise).
function(velkor_tests target)
  cmake_parse_arguments(A "WIDGETS" "" "DEPENDS;FIXTURES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${target} ${srcs})
  if(A_WIDGETS)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/QtTestMain.cpp)
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test ${A_DEPENDS})
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock ${A_DEPENDS})
  endif()
  target_compile_definitions(${target} PRIVATE VELKOR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
                                               VELKOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES BUILD_RPATH ${VELKOR_LIB_DIR})
  include(GoogleTest)
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(A_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED "${A_FIXTURES}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# velkor_fuzzer(<name> <source> DEPENDS <libs>...): a libFuzzer target, built by the fuzz_all target.
function(velkor_fuzzer name source)
  cmake_parse_arguments(A "" "" "DEPENDS" ${ARGN})
  add_executable(fuzz_${name} ${source})
  target_link_libraries(fuzz_${name} PRIVATE ${A_DEPENDS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address)
  set_target_properties(fuzz_${name} PROPERTIES BUILD_RPATH ${VELKOR_LIB_DIR})
  add_dependencies(fuzz_all fuzz_${name})
endfunction()
