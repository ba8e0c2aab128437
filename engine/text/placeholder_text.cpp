namespace zmprf { }
