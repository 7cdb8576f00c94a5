return "root-stored-shadow"
