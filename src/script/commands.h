// Every command handler of the script language; the compiler's recognition tables refer to them.
#pragma once

namespace plovane {

struct Compiler;

// clang-format off
// Grouped by family: the handlers of script/cmd_<family>.cpp, whose operations run in
// engine/ops_<family>.cpp (engine/op_table.def lists them by the same families).

// Colour commands (cmd_colour.cpp).
void compileLightColor(Compiler& c);           // LC
void compileAddColor(Compiler& c);             // BU
void compileBaseColor(Compiler& c);            // BL
void compileBackground(Compiler& c);           // BC
void compileColorFilter(Compiler& c);          // CC
void compileUniColor(Compiler& c);             // UC
void compileWhiteLevel(Compiler& c);           // WL
void compileLimitUpper(Compiler& c);           // LL
void compileLimitLower(Compiler& c);           // LB
void compileThreshold(Compiler& c);            // TH
void compileExtractColor(Compiler& c);         // EX
void compileKeyLayer(Compiler& c);             // ED
void compileKeyLevel(Compiler& c);             // RD
void compileInitialColor(Compiler& c);         // AC  (no operation)
void compileFileColor(Compiler& c);            // FC  (no operation)

// Layer commands (cmd_layer.cpp).
void compileBlockOpen(Compiler& c);            // {
void compileBlockClose(Compiler& c);           // }
void compileLayerDensity(Compiler& c);         // CD
void compileMultiplyByLayer(Compiler& c);      // MM
void compileMaskByLayer(Compiler& c);          // PM
void compileMaskByInverse(Compiler& c);        // NM, RM
void compileMaskByInverseKeep(Compiler& c);    // OW

// Geometry commands (cmd_geometry.cpp).
void compileSize(Compiler& c);                 // S   (no operation)
void compileSizeForced(Compiler& c);           // SF  (no operation)
void compileSwapSize(Compiler& c);             // SE  (no operation)
void compileSetScale(Compiler& c);             // SS
void compileResize(Compiler& c);               // RS  (no operation)
void compileCentre(Compiler& c);               // C
void compileLightPosition(Compiler& c);        // LP
void compileFrame(Compiler& c);                // CF
void compileFrameX(Compiler& c);               // CFX
void compileFrameY(Compiler& c);               // CFY
void compileScaleBy(Compiler& c);              // M
void compileFitImage(Compiler& c);             // AM
void compileFitImageX(Compiler& c);            // AMX
void compileFitImageY(Compiler& c);            // AMY
void compileRotate(Compiler& c);               // R
void compileMirrorX(Compiler& c);              // RX
void compileMirrorY(Compiler& c);              // RY
void compileAspectFromSize(Compiler& c);       // AA
void compileAspect(Compiler& c);               // AR
void compileShear(Compiler& c);                // IA
void compileStoreAS(Compiler& c);              // AS

// Distribution commands (cmd_distribution.cpp).
void compileDistribution(Compiler& c);         // D
void compileDistributionInverse(Compiler& c);  // ID
void compileDistributionOver(Compiler& c);     // OD

// Gamma commands (cmd_gamma.cpp).
void compileGamma(Compiler& c);                // G
void compileCloseGamma(Compiler& c);           // AG
void compileFileGamma(Compiler& c);            // FG
void compileFileMix(Compiler& c);              // MR
void compileOutputGamma(Compiler& c);          // OG  (no operation)
void compileGammaPG(Compiler& c);              // PG  (no operation): the gamma of the output table

// Output commands (cmd_output.cpp).
void compileQuantize(Compiler& c);             // PQ
void compileValueOM(Compiler& c);              // OM  (no operation, as all below): error diffusion's strength
void compileQuantDither(Compiler& c);          // QD
void compileQuantDitherR(Compiler& c);         // QDR
void compileQuantDitherG(Compiler& c);         // QDG
void compileQuantDitherB(Compiler& c);         // QDB
void compileQuantLevels(Compiler& c);          // QL
void compileQuantLevelsR(Compiler& c);         // QLR
void compileQuantLevelsG(Compiler& c);         // QLG
void compileQuantLevelsB(Compiler& c);         // QLB
void compileGeneratingMask(Compiler& c);       // GM
// AO reads a number and prints it; PL and PR read one and print its whole part after their echo
// ("L ", "R "). None of them has any other effect.
void compileUnusedNumber(Compiler& c);         // AO
template <char echo> void compileUnusedWholeNumber(Compiler& c);
extern template void compileUnusedWholeNumber<'L'>(Compiler& c);  // PL
extern template void compileUnusedWholeNumber<'R'>(Compiler& c);  // PR

// Image file commands (cmd_image_file.cpp).
void compileBaseFromInput(Compiler& c);        // FB
void compileInputLayer(Compiler& c);           // FI
void compileLimitToInput(Compiler& c);         // FL
void compileStoreFS(Compiler& c);              // FS
void compileStoreIM(Compiler& c);              // IM
void compileStoreFW(Compiler& c);              // FW
void compileReferenceImage(Compiler& c);       // RI  (no operation, as all below)
void compileTestImage(Compiler& c);            // TE
void compileFileExtra(Compiler& c);            // FE
// AF, AL, BP, ML and OS work on an image held in memory, which this program has not: each reads
// its parameters (AF, AL none; BP two numbers; ML a colour value; OS an optional number) and ends
// the run, naming the reference image that RI set.
template <char echo> void compileRefusedImage(Compiler& c);
extern template void compileRefusedImage<'F'>(Compiler& c);  // AF
extern template void compileRefusedImage<'L'>(Compiler& c);  // AL
void compileRefusedImageTwoNumbers(Compiler& c);      // BP
void compileRefusedImageLevel(Compiler& c);    // ML
void compileRefusedImageOptionalNumber(Compiler& c);  // OS
void compileFileAssign(Compiler& c);           // FA

// clang-format on

}  // namespace plovane
