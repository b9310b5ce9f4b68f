# The single-instance request parser: what a later start sends, or anything
# else a local peer might write to the socket. Inputs reach past the 8 MiB cap
# on a request's body; two generated seeds sit at the cap and one byte past it.
tunewell_fuzzer(fuzz_instance ${CMAKE_CURRENT_LIST_DIR}/instance_fuzz.cpp MAX_LEN 8400000 LIBS tunewell_app)
foreach(body 8388608 8388609)
  # The folder "/" and its NUL, then one name filling the rest, and its NUL.
  tunewell_fuzz_seed(fuzz_instance body-${body}
    "printf 'tunewell-open 2 %d\\n/\\0' ${body}; head -c $((${body} - 3)) /dev/zero | tr '\\0' a; printf '\\0'")
endforeach()
tunewell_fuzz_short_run(fuzz_instance)
