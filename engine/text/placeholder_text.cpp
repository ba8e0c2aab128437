namespace zmprf {}
