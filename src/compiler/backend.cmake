# Code generation back end: the code writer, the peephole optimizer, binding
# of stored code, the checks on it, and class files.
target_sources(mevok_compiler PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/classfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_binding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_verifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/optimizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progwriter.cpp
)
