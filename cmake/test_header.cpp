// The owner of the GoogleTest programs' shared precompiled header (ferrolint_share_test_header in
// cmake/Ferrolint.cmake): the header is built for this file and used by every test file.
