return "root-only"
