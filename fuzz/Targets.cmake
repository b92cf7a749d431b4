# The fuzz targets, each built from targets/fuzz_<name>.cpp with its seeds in
# corpus/<name>/. Read by the clang project and by the host build's tests.
set(PIXMORA_FUZZ_TARGETS
  silent_command_line option_value create_folder_tree expand_environment welcome_folder folder_proposals)
