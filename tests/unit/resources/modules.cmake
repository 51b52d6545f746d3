# Native module libraries for the module tests: one that binds natives through
# the module interface, one without initModule. Include after the unit tests
# are defined.
foreach(module testmod noinit)
  add_library(mevok_test_module_${module} MODULE ${CMAKE_CURRENT_LIST_DIR}/module/${module}.c)
  target_include_directories(mevok_test_module_${module} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(mevok_test_module_${module} PROPERTIES PREFIX "" OUTPUT_NAME ${module})
endforeach()
if(TARGET unit_resources)
  add_dependencies(unit_resources mevok_test_module_testmod mevok_test_module_noinit)
  target_compile_definitions(unit_resources PRIVATE
    MEVOK_TEST_MODULE="$<TARGET_FILE:mevok_test_module_testmod>"
    MEVOK_TEST_MODULE_NOINIT="$<TARGET_FILE:mevok_test_module_noinit>")
endif()
