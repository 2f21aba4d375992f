// Every command handler of the script language; the compiler's recognition tables refer to them.
#pragma once

namespace plovane {

// clang-format off
// Grouped by family: the handlers of script/cmd_<family>.cpp, whose operations run in
// engine/ops_<family>.cpp (engine/op_table.def lists them by the same families).

// Colour commands (cmd_colour.cpp).
void compileLightColor();         // LC
void compileAddColor();           // BU
void compileBaseColor();          // BL
void compileBackground();         // BC
void compileColorFilter();        // CC
void compileUniColor();           // UC
void compileWhiteLevel();         // WL
void compileLimitUpper();         // LL
void compileLimitLower();         // LB
void compileThreshold();          // TH
void compileExtractColor();       // EX
void compileKeyLayer();           // ED
void compileKeyLevel();           // RD
void compileInitialColor();       // AC  (no operation)
void compileFileColor();          // FC  (no operation)

// Layer commands (cmd_layer.cpp).
void compileBlockOpen();          // {
void compileBlockClose();         // }
void compileLayerDensity();       // CD
void compileMultiplyByLayer();    // MM
void compileMaskByLayer();        // PM
void compileMaskByInverse();      // NM, RM
void compileMaskByInverseKeep();  // OW

// Geometry commands (cmd_geometry.cpp).
void compileSize();               // S   (no operation)
void compileSizeForced();         // SF  (no operation)
void compileSwapSize();           // SE  (no operation)
void compileSetScale();           // SS
void compileResize();             // RS  (no operation)
void compileCentre();             // C
void compileLightPosition();      // LP
void compileFrame();              // CF
void compileFrameX();             // CFX
void compileFrameY();             // CFY
void compileScaleBy();            // M
void compileFitImage();           // AM
void compileFitImageX();          // AMX
void compileFitImageY();          // AMY
void compileRotate();             // R
void compileMirrorX();            // RX
void compileMirrorY();            // RY
void compileAspectFromSize();     // AA
void compileAspect();             // AR
void compileShear();              // IA
void compileStoreAS();            // AS

// Distribution commands (cmd_distribution.cpp).
void compileDistribution();         // D
void compileDistributionInverse();  // ID
void compileDistributionOver();     // OD

// Gamma commands (cmd_gamma.cpp).
void compileGamma();              // G
void compileCloseGamma();         // AG
void compileFileGamma();          // FG
void compileFileMix();            // MR
void compileOutputGamma();        // OG  (no operation)
void compileGammaPG();            // PG  (no operation)

// Output commands (cmd_output.cpp).
void compileQuantize();           // PQ
void compileValueOM();            // OM  (no operation, as all below)
void compileQuantDither();        // QD
void compileQuantDitherR();       // QDR
void compileQuantDitherG();       // QDG
void compileQuantDitherB();       // QDB
void compileQuantLevels();        // QL
void compileQuantLevelsR();       // QLR
void compileQuantLevelsG();       // QLG
void compileQuantLevelsB();       // QLB
void compileGeneratingMask();     // GM
void compileInertAO();            // AO
void compileInertPL();            // PL
void compileInertPR();            // PR

// Image file commands (cmd_image_file.cpp).
void compileBaseFromInput();      // FB
void compileInputLayer();         // FI
void compileLimitToInput();       // FL
void compileStoreFS();            // FS
void compileStoreIM();            // IM
void compileStoreFW();            // FW
void compileReferenceImage();     // RI  (no operation, as all below)
void compileTestImage();          // TE
void compileFileExtra();          // FE
void compileImageAF();            // AF
void compileImageAL();            // AL
void compileImageBP();            // BP
void compileImageML();            // ML
void compileImageOS();            // OS
void compileFileAssign();         // FA

// clang-format on

}  // namespace plovane
