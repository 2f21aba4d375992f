// The name table of the operation routines: dumps and tests only.
#include "engine/op_table.h"

#include <array>

namespace plovane {

namespace {
#define PLOVANE_OP(name) \
    OpInfo { name, #name }
constexpr std::array kOps = {
    PLOVANE_OP(opLightColor),
    PLOVANE_OP(opAddColor),
    PLOVANE_OP(opBaseColor),
    PLOVANE_OP(opBackground),
    PLOVANE_OP(opColorFilter),
    PLOVANE_OP(opUniColor),
    PLOVANE_OP(opWhiteLevel),
    PLOVANE_OP(opLimitUpper),
    PLOVANE_OP(opLimitLower),
    PLOVANE_OP(opThreshold),
    PLOVANE_OP(opExtractColor),
    PLOVANE_OP(opKeyLayer),
    PLOVANE_OP(opKeyLevel),
    PLOVANE_OP(opBlockOpen),
    PLOVANE_OP(opBlockClose),
    PLOVANE_OP(opLayerDensity),
    PLOVANE_OP(opMultiplyByLayer),
    PLOVANE_OP(opMaskByLayer),
    PLOVANE_OP(opMaskByInverse),
    PLOVANE_OP(opMaskByInverseKeep),
    PLOVANE_OP(opLightPosition),
    PLOVANE_OP(opCentre),
    PLOVANE_OP(opSetScale),
    PLOVANE_OP(opScaleBy),
    PLOVANE_OP(opAspect),
    PLOVANE_OP(opAspectFromSize),
    PLOVANE_OP(opShear),
    PLOVANE_OP(opMirrorX),
    PLOVANE_OP(opMirrorY),
    PLOVANE_OP(opRotate),
    PLOVANE_OP(opFrame),
    PLOVANE_OP(opFrameX),
    PLOVANE_OP(opFrameY),
    PLOVANE_OP(opStoreAS),
    PLOVANE_OP(opDistribution),
    PLOVANE_OP(opDistributionInverse),
    PLOVANE_OP(opDistributionOver),
    PLOVANE_OP(opGamma),
    PLOVANE_OP(opCloseGamma),
    PLOVANE_OP(opFileGamma),
    PLOVANE_OP(opFileMix),
    PLOVANE_OP(opQuantize),
    PLOVANE_OP(opBaseFromInput),
    PLOVANE_OP(opInputLayer),
    PLOVANE_OP(opLimitToInput),
    PLOVANE_OP(opStoreFS),
    PLOVANE_OP(opStoreIM),
    PLOVANE_OP(opStoreFW),
};
#undef PLOVANE_OP
}  // namespace

std::span<const OpInfo> allOps() { return kOps; }

std::string_view opName(OpFn routine) {
    if (routine == nullptr) return "end";
    for (const OpInfo& info : kOps) {
        if (info.routine == routine) return info.name;
    }
    return "";
}

}  // namespace plovane
