return "root-stored"
