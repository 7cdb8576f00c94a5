# The tween facade: the handles, the facade, the animation component, the per-frame module and
# their Lua registration files.
list(APPEND ORVIA_RUNTIME_SOURCES
  OrviaTween.cpp
  OrviaTweenLua.cpp
  OrviaTweenAnimation.cpp
  OrviaTweenAnimationLua.cpp
  ScriptTween.cpp
  Sequence.cpp
  SequenceLua.cpp
  Tween.cpp
  TweenLua.cpp
  TweenModule.cpp
  Tweener.cpp
  TweenerLua.cpp
  TweeningEnumsLua.cpp
)
list(APPEND ORVIA_RUNTIME_DEPS orvia_tween orvia_ui orvia_render)
