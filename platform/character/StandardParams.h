#pragma once
// Parameter ids that characters share by convention: rigs name these so that the motion
// player, eye blinks and physics can drive any character without knowing it.

namespace CharSdk
{

struct StandardParams
{
    static constexpr const char* MouthOpenY = "PARAM_MOUTH_OPEN_Y";
    static constexpr const char* EyeLOpen = "PARAM_EYE_L_OPEN";
    static constexpr const char* EyeROpen = "PARAM_EYE_R_OPEN";
    static constexpr const char* AngleX = "PARAM_ANGLE_X";
    static constexpr const char* AngleY = "PARAM_ANGLE_Y";
    static constexpr const char* AngleZ = "PARAM_ANGLE_Z";
    static constexpr const char* BodyAngleX = "PARAM_BODY_ANGLE_X";
    static constexpr const char* Breath = "PARAM_BREATH";
};

} // namespace CharSdk
