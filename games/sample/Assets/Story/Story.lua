-- The Lantern of Saltmere: the sample's story, in the story format (docs/formats.md, "Story
-- files"). The scripts in Resources/Game/Story read it; a new story is a new file like this one
-- and its texts in the language files (Assets/Lang).
return {
    title = "story.title",

    characters = {
        mira = { name = "name.mira", template = "Characters/Mira/Mira" },
    },

    -- Items sold through the publisher's store; owning one sets the flag of its name.
    items = {
        oil = { product = "sample.lamp_oil", name = "item.oil", text = "item.oil.text", price = 120 },
    },

    -- Link ids of the rich-text lines -> the glossary entry's title and text keys.
    glossary = {
        saltmere = { title = "glossary.saltmere", text = "glossary.saltmere.text" },
        lighthouse = { title = "glossary.lighthouse", text = "glossary.lighthouse.text" },
    },

    -- Particle effects: a description (Resources/...pex.bytes), its picture, and where its
    -- emitter sits (the bottom or the top edge of the screen).
    effects = {
        sparks = { description = "Effects/sparks.pex", picture = "Art/Effects/Spark.png", at = "bottom" },
        rain = { description = "Effects/rain.pex", picture = "Art/Effects/Raindrop.png", at = "top" },
    },

    chapters = {
        { title = "chapter.1", scene = "harbour" },
        { title = "chapter.2", scene = "forest" },
        { title = "chapter.3", scene = "lighthouse" },
    },

    start = "harbour",

    scenes = {
        harbour = {
            scenery = "Harbour",
            music = "Play_Music_Harbour",
            character = "mira",
            steps = {
                { "narrator", "harbour.1" },
                { "mira", "harbour.2", expression = "Smile", motion = "Wave" },
                { "mira", "harbour.3", expression = "Neutral" },
                { choice = {
                    { "harbour.choice.help", set = { helped = true }, go = "help" },
                    { "harbour.choice.ask", go = "ask" },
                } },
                { label = "help" },
                { "mira", "harbour.help", expression = "Smile" },
                { go = "together" },
                { label = "ask" },
                { "mira", "harbour.ask", expression = "Sad" },
                { label = "together" },
                { "mira", "harbour.4", expression = "Surprised", pan = 1 },
                { go = "forest" },
            },
        },

        forest = {
            scenery = "Forest",
            music = "Play_Music_Forest",
            character = "mira",
            steps = {
                { "narrator", "forest.1" },
                { "mira", "forest.2", expression = "Neutral", when = "helped" },
                { "mira", "forest.2b", expression = "Sad", unless = "helped" },
                { "mira", "forest.3", expression = "Surprised" },
                { choice = {
                    { "forest.choice.lantern", needs = "oil", go = "lit" },
                    { "forest.choice.dark", go = "dark" },
                } },
                { label = "lit" },
                { beat = { sound = "Play_Sfx_Beat" } },
                { "mira", "forest.lit", expression = "Smile", set = { lit = true } },
                { go = "onward" },
                { label = "dark" },
                { "mira", "forest.dark", expression = "Sad" },
                { label = "onward" },
                { "mira", "forest.4", expression = "Neutral", pan = -1 },
                { go = "lighthouse" },
            },
        },

        lighthouse = {
            scenery = "Lighthouse",
            music = "Play_Music_Storm",
            character = "mira",
            particles = "rain",
            steps = {
                { "narrator", "lighthouse.1" },
                { beat = { sound = "Play_Sfx_Thunder", screen = "flash" } },
                { "mira", "lighthouse.2", expression = "Surprised" },
                { "mira", "lighthouse.lit", expression = "Smile", when = "lit" },
                { "mira", "lighthouse.dark", expression = "Sad", unless = "lit" },
                { "mira", "lighthouse.3", expression = "Neutral" },
                { beat = { sound = "Play_Sfx_Thunder", particles = "sparks", screen = "shake" } },
                { "mira", "lighthouse.4", expression = "Smile", motion = "Wave" },
                { "mira", "lighthouse.helped", expression = "Smile", when = "helped" },
                { ending = "ending.title", music = "Play_Music_Title" },
            },
        },
    },
}
