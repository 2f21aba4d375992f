// The search index of the manual's commands and messages, written by tools/manual.py.
window.plovaneSearch = [
{
"kind": "command",
"title": "{ }",
"text": "a block: one layer of the enclosing level",
"href": "cmd-blocks.html#cmd-block"
},
{
"kind": "command",
"title": "AA",
"text": "aspect from the picture's size",
"href": "cmd-geometry.html#cmd-AA"
},
{
"kind": "command",
"title": "AC K",
"text": "input colour of new pixels",
"href": "cmd-colour.html#cmd-AC"
},
{
"kind": "command",
"title": "AF",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-AF"
},
{
"kind": "command",
"title": "AG v",
"text": "gamma of the block's result",
"href": "cmd-values.html#cmd-AG"
},
{
"kind": "command",
"title": "AL",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-AL"
},
{
"kind": "command",
"title": "AM [n]",
"text": "scale to fit the input picture",
"href": "cmd-geometry.html#cmd-AM"
},
{
"kind": "command",
"title": "AMX [n]",
"text": "scale to the input picture's width",
"href": "cmd-geometry.html#cmd-AMX"
},
{
"kind": "command",
"title": "AMY [n]",
"text": "scale to the input picture's height",
"href": "cmd-geometry.html#cmd-AMY"
},
{
"kind": "command",
"title": "AO v",
"text": "kept value, no effect",
"href": "cmd-values.html#cmd-AO"
},
{
"kind": "command",
"title": "AR a",
"text": "aspect of distributions",
"href": "cmd-geometry.html#cmd-AR"
},
{
"kind": "command",
"title": "AS v",
"text": "kept value, no effect",
"href": "cmd-geometry.html#cmd-AS"
},
{
"kind": "command",
"title": "BC K",
"text": "background colour",
"href": "cmd-colour.html#cmd-BC"
},
{
"kind": "command",
"title": "BL K",
"text": "base colour of the level",
"href": "cmd-colour.html#cmd-BL"
},
{
"kind": "command",
"title": "BP a,b",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-BP"
},
{
"kind": "command",
"title": "BU K",
"text": "add a colour",
"href": "cmd-colour.html#cmd-BU"
},
{
"kind": "command",
"title": "C x,y",
"text": "centre of the block",
"href": "cmd-geometry.html#cmd-C"
},
{
"kind": "command",
"title": "CC K",
"text": "colour filter",
"href": "cmd-colour.html#cmd-CC"
},
{
"kind": "command",
"title": "CD k",
"text": "density of the pending light",
"href": "cmd-lights.html#cmd-CD"
},
{
"kind": "command",
"title": "CF [x0,y0,x1,y1]",
"text": "tile a rectangle",
"href": "cmd-geometry.html#cmd-CF"
},
{
"kind": "command",
"title": "CFX [x0,x1]",
"text": "tile a strip across",
"href": "cmd-geometry.html#cmd-CFX"
},
{
"kind": "command",
"title": "CFY [y0,y1]",
"text": "tile a strip down",
"href": "cmd-geometry.html#cmd-CFY"
},
{
"kind": "command",
"title": "D designator,values",
"text": "distribution of the light",
"href": "cmd-lights.html#cmd-D"
},
{
"kind": "command",
"title": "ED K,t",
"text": "key the pending layer",
"href": "cmd-colour.html#cmd-ED"
},
{
"kind": "command",
"title": "EX K",
"text": "extract a colour",
"href": "cmd-colour.html#cmd-EX"
},
{
"kind": "command",
"title": "FA [n] name",
"text": "assign an image file: not available",
"href": "cmd-images.html#cmd-FA"
},
{
"kind": "command",
"title": "FB [n]",
"text": "input colour as the base",
"href": "cmd-images.html#cmd-FB"
},
{
"kind": "command",
"title": "FC [n] K",
"text": "input colour of new pixels",
"href": "cmd-colour.html#cmd-FC"
},
{
"kind": "command",
"title": "FE [n]",
"text": "image extra: only 0",
"href": "cmd-images.html#cmd-FE"
},
{
"kind": "command",
"title": "FG v",
"text": "gamma of input colours",
"href": "cmd-images.html#cmd-FG"
},
{
"kind": "command",
"title": "FI [n]",
"text": "input picture as a layer",
"href": "cmd-images.html#cmd-FI"
},
{
"kind": "command",
"title": "FL [n]",
"text": "limit by the input colour",
"href": "cmd-images.html#cmd-FL"
},
{
"kind": "command",
"title": "FS v",
"text": "kept value, no effect",
"href": "cmd-values.html#cmd-FS"
},
{
"kind": "command",
"title": "FW a[,b]",
"text": "kept values, no effect",
"href": "cmd-values.html#cmd-FW"
},
{
"kind": "command",
"title": "G g",
"text": "gamma of the block's colours",
"href": "cmd-values.html#cmd-G"
},
{
"kind": "command",
"title": "GM k",
"text": "kept value, no effect",
"href": "cmd-values.html#cmd-GM"
},
{
"kind": "command",
"title": "IA s",
"text": "shear of distributions",
"href": "cmd-geometry.html#cmd-IA"
},
{
"kind": "command",
"title": "ID designator,values",
"text": "inverse distribution",
"href": "cmd-lights.html#cmd-ID"
},
{
"kind": "command",
"title": "IM v",
"text": "kept value, no effect",
"href": "cmd-values.html#cmd-IM"
},
{
"kind": "command",
"title": "LB K",
"text": "lower limit of the colour",
"href": "cmd-colour.html#cmd-LB"
},
{
"kind": "command",
"title": "LC K",
"text": "light colour: start a light",
"href": "cmd-lights.html#cmd-LC"
},
{
"kind": "command",
"title": "LL K",
"text": "upper limit of the colour",
"href": "cmd-colour.html#cmd-LL"
},
{
"kind": "command",
"title": "LP x,y",
"text": "light position",
"href": "cmd-lights.html#cmd-LP"
},
{
"kind": "command",
"title": "M f",
"text": "scale by a factor",
"href": "cmd-geometry.html#cmd-M"
},
{
"kind": "command",
"title": "ML v",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-ML"
},
{
"kind": "command",
"title": "MM",
"text": "multiply by the pending layer",
"href": "cmd-blocks.html#cmd-MM"
},
{
"kind": "command",
"title": "MR v",
"text": "weight of the input layer",
"href": "cmd-images.html#cmd-MR"
},
{
"kind": "command",
"title": "NM",
"text": "mask by the inverse of the layer",
"href": "cmd-blocks.html#cmd-NM"
},
{
"kind": "command",
"title": "OD designator,values",
"text": "distribution laid over",
"href": "cmd-lights.html#cmd-OD"
},
{
"kind": "command",
"title": "OG v",
"text": "output gamma",
"href": "cmd-values.html#cmd-OG"
},
{
"kind": "command",
"title": "OM v",
"text": "strength of the error diffusion",
"href": "cmd-output.html#cmd-OM"
},
{
"kind": "command",
"title": "OS [n]",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-OS"
},
{
"kind": "command",
"title": "OW",
"text": "paint the layer over",
"href": "cmd-blocks.html#cmd-OW"
},
{
"kind": "command",
"title": "PG v",
"text": "curve of the written bytes",
"href": "cmd-output.html#cmd-PG"
},
{
"kind": "command",
"title": "PL v",
"text": "kept value, no effect",
"href": "cmd-output.html#cmd-PL"
},
{
"kind": "command",
"title": "PM",
"text": "mask by the layer",
"href": "cmd-blocks.html#cmd-PM"
},
{
"kind": "command",
"title": "PQ",
"text": "quantise the level now",
"href": "cmd-output.html#cmd-PQ"
},
{
"kind": "command",
"title": "PR v",
"text": "kept value, no effect",
"href": "cmd-output.html#cmd-PR"
},
{
"kind": "command",
"title": "QD d",
"text": "shift of the levels, all channels",
"href": "cmd-output.html#cmd-QD"
},
{
"kind": "command",
"title": "QDB d",
"text": "shift of the blue levels",
"href": "cmd-output.html#cmd-QDB"
},
{
"kind": "command",
"title": "QDG d",
"text": "shift of the green levels",
"href": "cmd-output.html#cmd-QDG"
},
{
"kind": "command",
"title": "QDR d",
"text": "shift of the red levels",
"href": "cmd-output.html#cmd-QDR"
},
{
"kind": "command",
"title": "QL n",
"text": "number of levels, all channels",
"href": "cmd-output.html#cmd-QL"
},
{
"kind": "command",
"title": "QLB n",
"text": "number of blue levels",
"href": "cmd-output.html#cmd-QLB"
},
{
"kind": "command",
"title": "QLG n",
"text": "number of green levels",
"href": "cmd-output.html#cmd-QLG"
},
{
"kind": "command",
"title": "QLR n",
"text": "number of red levels",
"href": "cmd-output.html#cmd-QLR"
},
{
"kind": "command",
"title": "R a",
"text": "rotate by degrees",
"href": "cmd-geometry.html#cmd-R"
},
{
"kind": "command",
"title": "RD K,t",
"text": "key the level",
"href": "cmd-colour.html#cmd-RD"
},
{
"kind": "command",
"title": "RI v",
"text": "reference image number",
"href": "cmd-images.html#cmd-RI"
},
{
"kind": "command",
"title": "RM",
"text": "the same as NM",
"href": "cmd-blocks.html#cmd-RM"
},
{
"kind": "command",
"title": "RS fx[,fy]",
"text": "resize the picture",
"href": "cmd-geometry.html#cmd-RS"
},
{
"kind": "command",
"title": "RX",
"text": "mirror left to right",
"href": "cmd-geometry.html#cmd-RX"
},
{
"kind": "command",
"title": "RY",
"text": "mirror top to bottom",
"href": "cmd-geometry.html#cmd-RY"
},
{
"kind": "command",
"title": "S w,h",
"text": "size of the picture",
"href": "cmd-geometry.html#cmd-S"
},
{
"kind": "command",
"title": "SE",
"text": "swap the input's width and height",
"href": "cmd-geometry.html#cmd-SE"
},
{
"kind": "command",
"title": "SF w,h",
"text": "size, also over an input picture",
"href": "cmd-geometry.html#cmd-SF"
},
{
"kind": "command",
"title": "SS v",
"text": "set the unit of length",
"href": "cmd-geometry.html#cmd-SS"
},
{
"kind": "command",
"title": "TE [n]",
"text": "ask for the input picture",
"href": "cmd-images.html#cmd-TE"
},
{
"kind": "command",
"title": "TH K",
"text": "threshold",
"href": "cmd-colour.html#cmd-TH"
},
{
"kind": "command",
"title": "UC K",
"text": "one colour in shades",
"href": "cmd-colour.html#cmd-UC"
},
{
"kind": "command",
"title": "WL K",
"text": "white level",
"href": "cmd-colour.html#cmd-WL"
},
{
"kind": "message",
"title": "Option Error. <x> code",
"text": "An option group (an argument starting with - or / that is no long option) holds a letter other than K, h, q and o; code is its character code in hexadecimal.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. -o needs a file name",
"text": "-o (or --output= with nothing after it) is the last argument.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. --name needs a value",
"text": "--output, --format or --threads is the last argument.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. --name takes no value",
"text": "--help=, --version=, --quiet= or --watch= with a value.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. --format takes bmp, png, jpg or webp : value",
"text": "--format with another format.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. --quality takes a whole number from 1 to 100 : value",
"text": "--quality out of range or not a number.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. --lossless is for WebP output only : name",
"text": "--lossless with a BMP, PNG or JPEG output.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. --threads takes a whole number from 1 to 256 : value",
"text": "--threads with another value.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. the output name must end in .bmp, .png, .jpg, .jpeg or .webp : name",
"text": "-o with a name of another extension, or none.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Option Error. --format f does not match the output name : name",
"text": "-o and --format name different formats.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Watching for changes (Ctrl-C ends).",
"text": "With --watch, after each render: the program waits for the script or the input picture to change.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Cannot watch the files for changes.",
"text": "With --watch: the system gives no file watch (inotify). Exit code 1.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Cannot watch the files for changes : folder",
"text": "With --watch: the folder of the script or of the input picture cannot be watched. Exit code 1.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Cannot open source file (RD) : name",
"text": "The script cannot be read: it does not exist, is not readable, is no plain file (a folder, for example), or no script was named.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "No Source Script (PLOVANER.TXT/.INI) Found.",
"text": "Only a picture was named and neither fallback script exists (the two open errors above it name the files tried).",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Substituting Script : name",
"text": "Not an error: the fallback script used.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Source file too large (more than 64 MiB) : name",
"text": "The script's file is larger than 64 MiB, far more than any script; it is refused from its size, before a byte of it is read.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Picture file too large (more than 1024 MiB) : name",
"text": "The input picture's file is larger than 1 GiB, the most a picture may take in memory; it is refused from its size, before a byte of it is read.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Cannot open RD file : name",
"text": "The input picture cannot be read: it does not exist, is not readable or is no regular file, such as a folder or a pipe (followed by ErrCode=-1).",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Buffering failed.(RD)",
"text": "The input picture's read buffer could not be set up.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Cannot open WR file : name",
"text": "The picture cannot be created: the folder does not exist or is not writable, the name is a folder, or another run is writing the same picture (the picture is locked while it is written); with -o -, standard output was closed when the program started. Exit code 1, no prompt.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Buffering failed.(WR)",
"text": "The picture's write buffer could not be set up. Exit code 1, no prompt.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "File writing error.(or Disk full)",
"text": "Writing the picture failed, usually on a full disk, during the rows or when the last bytes are flushed to the file at the end (also after ESC). The file keeps what was written. Exit code 1, no prompt.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Output file would overwrite the input BMP : name",
"text": "The output name is the input picture (a script named after the picture, in the same folder); PNG or JPEG in place of BMP for an input of that format.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Output file would overwrite the script : name",
"text": "The output name is the script itself (for example through a link).",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Invalid picture size (w,h).",
"text": "The size is below 1 × 1, or too large for a BMP file.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Memory getting failed.",
"text": "The memory for the operations or for the rows of the picture cannot be had; or the picture (or the input picture converted) is wider than 34,636,832 pixels, which is refused before the output is created.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Picture too large here (w,h).",
"text": "A PNG, JPEG or WebP output of more than 357,913,941 pixels (3 bytes each, 1 GiB), which would have to be held in memory whole; followed by \"A PNG is held in memory whole, 1 GiB at most: write a picture this large as BMP.\" (for a JPEG or WebP: \"A JPEG or WebP is made from the picture held in memory whole, 1 GiB at most: write a picture this large as BMP.\"). Also from a program that uses Plovane as a library (the playground, for one) and limits the size of a picture.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "A format picture is at most n pixels wide and high: write this one as PNG or BMP.",
"text": "A WebP output wider or higher than 16383 pixels, or a JPEG one than 65500, refused when the render begins to write it; then \"File writing error.(or Disk full)\" and exit code 1.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Cannot encode the picture : reason",
"text": "The PNG, JPEG or WebP encoder failed at the end of the render (the encoder's reason, most often memory); then \"File writing error.(or Disk full)\" and exit code 1, and the old file stays as it was.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "plovane: picture holds no script",
"text": "On standard error, from --recipe: the picture is no PNG, JPEG or WebP that this program wrote, or its script was removed. Exit code 1.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "plovane: cannot read the picture name",
"text": "On standard error, from --recipe: the picture cannot be opened as a regular file. Exit code 1.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "plovane: the script could not be written",
"text": "On standard error, from --recipe: standard output refused the script's bytes. Exit code 1.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "plovane: PLOVANE_THREADS=\"value\" is not a whole number from 1 to 256; using n",
"text": "A warning on standard error, not an error: the variable PLOVANE_THREADS holds no whole number from 1 to 256 in digits alone (the rule of --threads); the program uses n threads, as many as it may run on.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "plovane: PLOVANE_SIMD=\"value\": this processor lacks it; using level",
"text": "A warning on standard error, not an error: PLOVANE_SIMD asks for vector instructions this processor does not have; the program uses the widest it has.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "plovane: PLOVANE_SIMD=\"value\" is not off, sse2, avx2 or avx512; using level",
"text": "A warning on standard error, not an error: PLOVANE_SIMD holds none of the four names; the program uses the widest set the processor has.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "ErrCode=n",
"text": "The input picture cannot be read or is of a kind the program does not read; n says why.",
"href": "messages.html#files"
},
{
"kind": "message",
"title": "Syntax: Unexpected Command or String : xy <line n>",
"text": "x is the first letter, which starts no command here; y is the character after the whole command word, that is after the capital and the lower-case letters that follow it (BackX shows BX, LightQ shows LQ; control characters are shown as hexadecimal, such as 0Dh, and the end of the script as FFFFh). For a letter that starts no command at all (X, Z) and for other characters, such as a stray ,, y is a space; after a / it is the character that follows (/x). Causes: a lower-case first letter (bc), a stray , or = after a command without parameters (RX , RY), after { or } or at the start of the script, Te, a T followed by anything but E, H or h, or a % after a number that takes none (QL 50% shows %).",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Unexpected Number Description. <line n>",
"text": "A number where a command was expected: a parameter too many, such as a fifth value of D or a third of LP.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "No parameter found. <line n>",
"text": "A command's first parameter is missing or is not a number.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "2nd parameter not found. <line n>",
"text": "The second value (of a colour or a position) is missing.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "3rd parameter not found. <line n>",
"text": "A colour has only two values.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "4th parameter not found. <line n>",
"text": "ED or RD without their tolerance; FC with a number in parentheses but not three colour values.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "No hex parameter found. <line n>",
"text": "# is not followed by a hexadecimal digit.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Hex parameter too short. <line n>",
"text": "A # colour with fewer than six digits (two for a single value).",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Parameter confliction. <line n>",
"text": "FC mixing its forms, such as FC 2 (#FF8000) or FC 50% #FF8000, so that the image number and the colour cannot be told apart.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Cannot assure parameter number (3 or 4). <line n>",
"text": "A warning, not an error: FC with four plain numbers takes the first as the image number.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Level Nesting Over. <line n>",
"text": "More than 15 blocks { inside each other.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Level Under Zero. <line n>",
"text": "A } without its {.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Level nest remaining at EOF. <line n>",
"text": "A { is not closed at the end of the script.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "No Function Type Assigned. <line n>",
"text": "The designator of D, ID or OD does not start with a capital letter (D g2C).",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "No Function Number Assigned. <line n>",
"text": "The function letter is not followed by a digit (D G C).",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Too Large Function Number. <line n>",
"text": "The steepness has more than three digits.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "G under Zero.",
"text": "G with 0 or less.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "OG under Zero.",
"text": "OG with 0 or less.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "PG under Zero.",
"text": "PG with 0 or less.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Frame Width Zero.",
"text": "CFX with two equal values (or CFX 0).",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Frame Height Zero.",
"text": "CFY with two equal values.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Frame Width X Zero.",
"text": "CF whose rectangle has no width.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Frame Height Y Zero.",
"text": "CF whose rectangle has no height.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "No generating mask No. assigned. (GM)",
"text": "GM without its number (after \"No parameter found.\").",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Restart Reading ...",
"text": "Not an error: a G (or AG) came after a colour, and the script is read again from the start so that the gamma counts for the colours before it too.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "No corresponding function <designator>",
"text": "A distribution's function letter has no function (D Z2C); found when the first pixel is drawn, so it comes after the echo. It ends the program at once, with exit code 1 and without the key prompt.",
"href": "messages.html#script-errors"
},
{
"kind": "message",
"title": "Multi on-memory Image Unsupported. (FC n)",
"text": "FC with an image number of 1 or more.",
"href": "messages.html#image-commands"
},
{
"kind": "message",
"title": "Multi on-memory Image Unsupported. (FE n)",
"text": "FE with a number of 1 or more, or AF, AL, BP, ML, OS (with the number set by RI).",
"href": "messages.html#image-commands"
},
{
"kind": "message",
"title": "Cannot Assign on-memory Image n (AMn).",
"text": "AM, AMX or AMY with a number of 1 or more.",
"href": "messages.html#image-commands"
},
{
"kind": "message",
"title": "Cannot Get Image File Name (len=-1) <line n>",
"text": "FA with a file name longer than 254 bytes.",
"href": "messages.html#image-commands"
},
{
"kind": "message",
"title": "Invalid File No. Assign : n <line n>",
"text": "FA without a number, or with one outside 0 to 15.",
"href": "messages.html#image-commands"
},
{
"kind": "message",
"title": "Cannot Assign File No. 0 <line n>",
"text": "FA 0: image 0 is the input picture.",
"href": "messages.html#image-commands"
},
{
"kind": "message",
"title": "Cannot Assign Image File in MS-DOS Ver. <line n>",
"text": "FA with a number from 1 to 15: image files cannot be assigned.",
"href": "messages.html#image-commands"
},
{
"kind": "message",
"title": "Read BMP Assigned : name",
"text": "The input picture named on the command line.",
"href": "messages.html#input-pictures"
},
{
"kind": "message",
"title": "Reading BMP Info. ... size(w,h) b-bit BMP",
"text": "Its size and bits per pixel, read from its header, then OK.; PNG or JPEG in place of BMP for those formats.",
"href": "messages.html#input-pictures"
},
{
"kind": "message",
"title": "Cannot decode the picture : reason",
"text": "A PNG or JPEG that cannot be used: damaged, cut short, too large, CMYK; the decoder's reason, then ErrCode=n (40 to 52); see Input pictures.",
"href": "messages.html#input-pictures"
},
{
"kind": "message",
"title": "Cannot treat XXXX-type BMP.",
"text": "The header is of a size the program does not read, such as the 16- or 64-byte OS/2 2.x headers (followed by ErrCode=6); see Input pictures.",
"href": "messages.html#input-pictures"
},
{
"kind": "message",
"title": "(Shortened Palette Table)",
"text": "A warning: the colour table is shorter than its bit depth needs; the missing entries are black, with opacity 0.",
"href": "messages.html#input-pictures"
},
{
"kind": "message",
"title": "Win 3.0 Type, Win 95 Type, Win 98 Type, OS/2 Type",
"text": "In conversion, the kind of header read (40, 108, 124 or 12 bytes).",
"href": "messages.html#input-pictures"
},
{
"kind": "message",
"title": "PNG Type, JPEG Type",
"text": "In conversion, a PNG or JPEG input in place of the kind of a BMP header.",
"href": "messages.html#input-pictures"
},
{
"kind": "message",
"title": "size(w,h) bbit-BMP",
"text": "After the script: the size of the picture to be written and the input's bits per pixel (bit-PNG, bit-JPEG for those formats).",
"href": "messages.html#input-pictures"
},
{
"kind": "message",
"title": "(n func.)",
"text": "The script is compiled into n operations.",
"href": "messages.html#writing"
},
{
"kind": "message",
"title": "=> name",
"text": "The picture being written.",
"href": "messages.html#writing"
},
{
"kind": "message",
"title": "Left n lines",
"text": "Progress: rows still to do, rewritten in place.",
"href": "messages.html#writing"
},
{
"kind": "message",
"title": "Assert fail : bmpstart!=fptr",
"text": "An internal check of the file's header length failed. It should never be seen: please report it.",
"href": "messages.html#writing"
},
{
"kind": "message",
"title": "Plovaner V1.93a",
"text": "The banner, first of every run.",
"href": "messages.html#writing"
}
];
