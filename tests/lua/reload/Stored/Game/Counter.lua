LoadCount = (LoadCount or 0) + 1
return { loads = LoadCount }
