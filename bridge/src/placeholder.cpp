namespace pelvane {}
