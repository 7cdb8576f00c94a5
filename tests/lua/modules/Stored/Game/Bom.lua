return "bom-ok"
