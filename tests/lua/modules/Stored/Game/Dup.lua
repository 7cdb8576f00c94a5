return "game-stored"
