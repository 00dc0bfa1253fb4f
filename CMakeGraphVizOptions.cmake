# `cmake --preset release --graphviz=build/layers.dot` draws the layers: our libraries only,
# one graph, without the third-party libraries, tests and tools.
set(GRAPHVIZ_GRAPH_NAME "kipu layers")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_INTERFACE_LIBS TRUE)
set(GRAPHVIZ_IGNORE_TARGETS "kipu_warnings;kipu_soundgen_lib;kipu_tests;kipu_bench;kipu_texgen;kipu_soundgen;kipu-trupdate;fuzz_.*")
