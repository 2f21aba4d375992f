// Every operation routine of the engine, one line each. An OpFn reads gCurrentOp and
// gRenderState and returns 0 to go on, non-zero to end this pixel's run.
#pragma once

#include <span>
#include <string_view>

#include "program/op_list.h"

namespace plovane {

// clang-format off
// Grouped by family: the routines of engine/ops_<family>.cpp, whose commands are compiled in
// script/cmd_<family>.cpp (the braces in script/cmd_layer.cpp too).
//    routine                       cmd        params   effect
// ops_colour.cpp
int opLightColor();             //  LC         K        commit; pending = (K - base, 1)
int opAddColor();               //  BU         K        commit and add K to accum
int opBaseColor();              //  BL         K        base = K
int opBackground();             //  BC         K        level 0: background, base = K; -1 in a block
int opColorFilter();            //  CC         K        commit; colour x K / 255
int opUniColor();               //  UC         K        colour = K x grey value
int opWhiteLevel();             //  WL         K        commit; colour x 255 / K
int opLimitUpper();             //  LL         K        commit; colour at most K
int opLimitLower();             //  LB         K        commit; colour at least K
int opThreshold();              //  TH         K        commit; clear accum below K
int opExtractColor();           //  EX         K        commit; keep the share along K - base
int opKeyLayer();               //  ED         K, p3    clear pending unless within p3 of K
int opKeyLevel();               //  RD         K, p3    clear accum within p3 of K, else pending
// ops_layer.cpp
int opBlockOpen();              //  {          -        commit; open a level (-1 at level 15)
int opBlockClose();             //  }          -        level result into pending; close (-1 at 0)
int opLayerDensity();           //  CD         p0       pending rgb x p0, weight x |p0|
int opMultiplyByLayer();        //  MM         -        accum x (pending + base) / 255; clear pending
int opMaskByLayer();            //  PM         -        accum x weight; clear pending
int opMaskByInverse();          //  NM RM      -        accum x (1 - weight); clear pending
int opMaskByInverseKeep();      //  OW         -        accum x (1 - weight); keep pending
// ops_geometry.cpp
int opLightPosition();          //  LP         p0, p1   lightOffset
int opCentre();                 //  C          p0, p1   centre moved
int opSetScale();               //  SS         p0       scale = p0, point rescaled
int opScaleBy();                //  M AM ...   p0       scale x p0, point rescaled
int opAspect();                 //  AR         p0       aspect = p0
int opAspectFromSize();         //  AA         -        aspect = height / width
int opShear();                  //  IA         p0       shear = p0
int opMirrorX();                //  RX         -        point x mirrored about centre
int opMirrorY();                //  RY         -        point y mirrored about centre
int opRotate();                 //  R          cos,sin  point rotated about centre
int opFrame();                  //  CF         4        point wrapped into a frame
int opFrameX();                 //  CFX        2        point x wrapped
int opFrameY();                 //  CFY        2        point y wrapped
int opStoreAS();                //  AS         p0       stored, unused
// ops_distribution.cpp
int opDistribution();           //  D          dist     pending x v
int opDistributionInverse();    //  ID         dist     pending x (1 - v)
int opDistributionOver();       //  OD         dist     pending x v, accum x (1 - v)
// ops_gamma.cpp
int opGamma();                  //  G          p0       gamma, closeGamma, fileGamma = p0
int opCloseGamma();             //  AG         p0       closeGamma = p0
int opFileGamma();              //  FG         p0       fileGamma = p0
int opFileMix();                //  MR         p0       fileMix = p0
// ops_output.cpp
int opQuantize();               //  PQ         -        commit; colour quantised per channel
// ops_image_file.cpp
int opBaseFromInput();          //  FB         image    base = linear input colour
int opInputLayer();             //  FI         image    commit; pending = input colour layer
int opLimitToInput();           //  FL         image    commit; accum limited by the input colour
int opStoreFS();                //  FS         p0       stored, unused
int opStoreIM();                //  IM         p0       stored, unused
int opStoreFW();                //  FW         p0, p1   stored, unused

struct OpInfo {
    OpFn routine;
    std::string_view name;
};

/// Every routine with its name: for dumps and tests, never for the hot path.
std::span<const OpInfo> allOps();
/// Linear search; "" for an unknown routine and "end" for null.
std::string_view opName(OpFn routine);

// clang-format on

}  // namespace plovane
