/*
 * Lists the runtime error codes once, as an X-macro that both the ERuntimeError enumeration and
 * the table behind RuntimeErrorMeaning are expanded from, so a name, its number and its meaning
 * cannot drift apart. Each consumer defines its own X and keeps the columns it needs. Runtime
 * codes leave gaps (3, 4, 6, 30 and 49 among them), and the lookup answers those with null.
 * Compile errors form a separate enumeration with hand-set numbers outside the macro, so
 * RuntimeErrorMeaning knows nothing of them.
 */
#pragma once
// Every runtime error code, once, with what it means. Code raises an error by
// its name (RaiseError(in, kErrorBadArgument)); the name converts to the
// int32_t that CIError and RaiseError take. What a script sees is unchanged:
// "Error #<code>" (error_text.h), never the meaning, which is for readers of
// the code and for tools.
//
// To add an error: one line in TW_RUNTIME_ERRORS, in code order. The build
// refuses a code listed twice or out of order (runtime_errors.cpp).
//
// Compile errors are numbered on their own and are not listed here: some of
// their numbers mean other things at run time.
#include <cstdint>

// X is called once per error with the enumerator name, its code as an integer literal, and the
// meaning as a string literal. Every line but the last ends with a backslash, so a line added at
// the end needs one put on the line before it. Codes must rise strictly, as CodesRise checks at
// build time. For example, a new code 30 belongs between kErrorEmptyImageName (29) and
// kErrorNoCurrentWindow (31).
#define TW_RUNTIME_ERRORS(X)                                                                                      \
    X(kErrorEndOfRun, 0, "the run ends (Program.End, the last window closed); not reported as an error")           \
    X(kErrorRestart, 1, "the run starts again (Program.Restart); not reported as an error")                       \
    X(kErrorCloseParenExpected, 2, "a parenthesised expression does not end with \")\"")                          \
    X(kErrorConditionalWithoutColon, 5, "a \"?\" without its \":\" before the statement ends")                    \
    X(kErrorUnknownDisplayInterface, 7, "the current display interface is of an unknown kind")                    \
    X(kErrorWindowNotCreated, 8, "the window cannot be created")                                                  \
    X(kErrorImageNotLoaded, 9, "an image cannot be loaded, or a surface of its format cannot be made")            \
    X(kErrorNoRenderTarget, 10, "no surface or render target where one is needed")                                \
    X(kErrorUnknownMember, 11, "the class has no member of that name")                                            \
    X(kErrorTextOperand, 12, "the operator is not defined for text")                                              \
    X(kErrorTooManyArguments, 13, "too many arguments")                                                           \
    X(kErrorBadArgument, 14, "an argument of the wrong kind, count or range")                                     \
    X(kErrorOutOfMemory, 15, "out of memory")                                                                     \
    X(kErrorUnexpectedOperation, 16, "an operation or token where none of its kind may stand")                    \
    X(kErrorFileMissing, 17, "the file does not exist or cannot be opened")                                       \
    X(kErrorObjectKind, 18, "an object where a plain value is needed, or a plain value where an object is")       \
    X(kErrorObjectArgumentMissing, 19, "an object argument is absent")                                            \
    X(kErrorBlockRecord, 20, "a block of an unknown kind, or without its record")                                 \
    X(kErrorArgumentCount, 21, "a required argument is missing, or the number of arguments does not fit")         \
    X(kErrorOddCoordinateCount, 22, "coordinates come in an odd number")                                          \
    X(kErrorBadDepth, 23, "a colour depth other than 8, 15, 16, 24 or 32")                                        \
    X(kErrorBadDrawMode, 24, "a draw mode above 8")                                                               \
    X(kErrorBreakOutsideLoop, 25, "Break outside a For, While or Switch")                                         \
    X(kErrorContinueOutsideLoop, 26, "Continue outside a For or While")                                           \
    X(kErrorUnmatchedBlockEnd, 27, "\"}\" with no open block")                                                    \
    X(kErrorNotPaletted, 28, "the surface is not 8 bits deep")                                                    \
    X(kErrorEmptyImageName, 29, "an empty or omitted image name")                                                 \
    X(kErrorNoCurrentWindow, 31, "there is no current window")                                                    \
    X(kErrorNullObject, 32, "a null object reference where an object is required")                               \
    X(kErrorNoSceneElement, 33, "the package has no scene element of that index")                                 \
    X(kErrorNotImageOrAnimation, 34, "the element is neither an image nor an animation, or cannot be loaded")     \
    X(kErrorMemberOfPlainValue, 35, "a member of a value that is neither an object nor text")                     \
    X(kErrorAutoBackOn, 36, "the surface restores its background itself (auto-back is on)")                       \
    X(kErrorAutoRefreshOn, 37, "the surface presents itself (auto-refresh is on)")                                \
    X(kErrorObjectNotAlive, 38, "the object did not come alive, or its class is not built into this runtime")     \
    X(kErrorNoSurface, 39, "there is no surface to draw on")                                                      \
    X(kErrorNotFunction, 40, "not a function reference where a function is required")                             \
    X(kErrorUnconvertibleValue, 41, "the value's kind cannot be converted or assigned")                           \
    X(kErrorFunctionNotFound, 42, "no script function or method of that name")                                    \
    X(kErrorReturnOutsideBlock, 43, "Return with no open block")                                                  \
    X(kErrorInvalidReference, 44,                                                                                  \
      "not the array, function or object the operation needs; or all temporary buffers are taken")                \
    X(kErrorIndexOutOfRange, 45, "an array index or dimension out of range")                                      \
    X(kErrorNotArray, 46, "an argument is not an array")                                                          \
    X(kErrorWrongClass, 47, "an argument is not an object of the required class")                                 \
    X(kErrorFileNotOpen, 48, "no file is open")                                                                   \
    X(kErrorNoWorld, 50, "no world where one is needed")                                                          \
    X(kErrorNoObjectInScene, 51, "the scene file holds no object")                                                \
    X(kErrorNoSuchPolygon, 52, "the object has no polygon of that id")                                            \
    X(kErrorNotPointArray, 53, "an object of another class where a point array is needed")                        \
    X(kErrorObjectWithoutWorld, 54, "a 3D object made without a world")                                           \
    X(kErrorNoEngineWorld, 55, "the world has no engine world, or the camera has no world")                       \
    X(kErrorPointCountNotMultiple, 56, "the number of values is not a positive multiple of the stride")           \
    X(kErrorWrongPointKind, 57, "the point array's points are of another kind")                                   \
    X(kErrorEmptyTextureName, 58, "an empty texture name")                                                        \
    X(kErrorCameraOtherDriver, 59, "the camera's render binding uses another driver than the world")              \
    X(kErrorNoEngineTexture, 60, "the Texture object has no engine texture")                                      \
    X(kErrorEventQueueFull, 61, "an event is posted while more than 128 wait")                                    \
    X(kErrorUnknownFileKind, 62, "the file is of none of the kinds that can be read")                             \
    X(kErrorBadOnlyConstant, 63, "an integer that is not one of the \"ONLY\" constants")                          \
    X(kErrorSoundEngine, 64, "the sound engine or its sink cannot be made")                                       \
    X(kErrorNewOfGlobalClass, 65, "New of a class that has only its global object")                               \
    X(kErrorIndexCount, 66, "the number of indices differs from the array's dimension count")                     \
    X(kErrorInputActive, 67, "an input is already active")                                                        \
    X(kErrorAnimationRestartAtEnd, 71, "a looping animation restarts at the frame where it ends")                 \
    X(kErrorLayerNotAnimated, 72, "the object's kind has no animated layer 0")                                    \
    X(kErrorUnknownAnimation, 73, "no animation definition of that name")                                         \
    X(kErrorAnimationEngine, 74, "the engine refused the animation definition")                                   \
    X(kErrorNotCameraOrWorld, 75, "an argument is neither a Camera nor a World")                                  \
    X(kErrorCameraNotActive, 76, "the camera is not active")                                                      \
    X(kErrorNoSoundListener, 77, "the camera's sound listener cannot be had")                                      \
    X(kErrorSpeakersExist, 78, "3D sound cannot be switched off while a Speaker exists")                          \
    X(kErrorStringElement, 79, "the string element is missing, of another type, or unreadable")                   \
    X(kErrorWorldWithoutCamera, 80, "the world has no camera")                                                    \
    X(kErrorNoPixelFormat, 81, "the animation cannot be read, or no pixel format fits its frames")                \
    X(kErrorPolygonFull, 83, "the polygon is full")                                                               \
    X(kErrorWaitRefused, 84, "Wait while waiting is not allowed")                                                 \
    X(kErrorBlobWithoutMaterial, 86, "the blob's polygon has no material")                                        \
    X(kErrorNoBuffer, 87, "there is no buffer to save")                                                           \
    X(kErrorMatrixIndex, 88, "a matrix row outside 0 to 2 or column outside 0 to 3")                              \
    X(kErrorNoSuchPoint, 89, "no vertex of that index")                                                           \
    X(kErrorPolygonCannotGrow, 90, "the polygon can take no further point")                                       \
    X(kErrorNoGameInput, 91, "there is no default game input")                                                    \
    X(kErrorLayerWithoutFrames, 92, "the object's kind has no animated layer 1")                                  \
    X(kErrorNotTexture, 93, "an argument is not a Texture")                                                       \
    X(kErrorNotObject3D, 94, "an argument is not a 3D object")                                                    \
    X(kErrorMeshLayerPlaying, 95, "the mesh layer is playing")                                                    \
    X(kErrorOffscreenWorld, 96, "the off-screen world cannot be made")                                            \
    X(kErrorWorldOtherDriver, 97, "the world already renders through another driver")                             \
    X(kErrorNoRenderDriver, 98, "there is no render driver")                                                      \
    X(kErrorRegistryAccess, 99, "a registry access constant outside its range")                                   \
    X(kErrorNoCurrentKey, 100, "there is no current registry key")                                                \
    X(kErrorRegistryType, 101, "the registry type does not fit the value")                                        \
    X(kErrorRegistryValueKind, 102, "the registry value is of a type that cannot be read")                        \
    X(kErrorTextureCopy, 104, "the texture cannot be copied into a surface")                                      \
    X(kErrorNotFakeChild, 105, "DoModal of a window without FAKECHILD")                                           \
    X(kErrorModuleLibrary, 106, "the module player's library or one of its entry points is missing")              \
    X(kErrorQuickTimeStart, 107, "QuickTime cannot be started")                                                   \
    X(kErrorBadDisplayInterface, 108, "not a display interface constant")                                         \
    X(kErrorNoItemTypes, 109, "none of the item-type bits is set")                                                \
    X(kErrorNoQuickTimeVr, 110, "QuickTime VR is not available")                                                  \
    X(kErrorDivisionByZero, 111, "division or remainder by zero")                                                 \
    X(kErrorNotScriptCreated, 112, "the object was not made by a script constructor")                             \
    X(kErrorNoHorizontalScrollBar, 113, "the window has no horizontal scroll bar")                                \
    X(kErrorNoVerticalScrollBar, 114, "the window has no vertical scroll bar")                                    \
    X(kErrorArgumentKind, 115, "an argument is absent or not of the kind required")                               \
    X(kErrorRenderApiBusy, 116, "the render API cannot change while a camera renders")                            \
    X(kErrorMaterialOtherWorld, 117, "the material belongs to another world")                                     \
    X(kErrorTextureOtherWorld, 118, "the texture belongs to another world")                                       \
    X(kErrorLayerTextureOtherWorld, 119, "the layer's texture belongs to another world")                          \
    X(kErrorPointOtherWorld, 120, "the point belongs to another world")                                         \
    X(kErrorShadowTextureOtherWorld, 121, "the shadow texture belongs to another world")                          \
    X(kErrorObjectOtherWorld, 122, "the object belongs to another world")                                         \
    X(kErrorPolygonPointOtherWorld, 123, "a point given to a polygon belongs to another world")                   \
    X(kErrorPolygonMaterialOtherWorld, 124, "the polygon's material belongs to another world")                   \
    X(kErrorNotMaterialOfWorld, 125, "not a Material of the object's world")                                      \
    X(kErrorNotOnClone, 126, "the member is not allowed on a clone")

// Each entry expands to name = code, so an enumerator's value is the number a script sees. The
// int32_t base lets an enumerator pass without a cast wherever an int32_t error code is taken.
enum ERuntimeError : int32_t {
// C++ allows a comma after the last enumerator, so the last entry needs no form of its own.
#define TW_RUNTIME_ERROR_ENUM(name, code, text) name = code,
    // The helper is undefined right after, so the same name stays free for another expansion;
    // runtime_errors.cpp does the same with its row macro.
    TW_RUNTIME_ERRORS(TW_RUNTIME_ERROR_ENUM)
#undef TW_RUNTIME_ERROR_ENUM
};

// What the error of that code means; null for a code the table does not list
// (a Windows error code, or a number raised without a name).
const char* RuntimeErrorMeaning(int32_t code);

// Compile errors, numbered on their own.
enum ECompileError : int32_t {
    // Shares 2 with kErrorCloseParenExpected, both about a missing ")". Unlike ERuntimeError,
    // nothing checks these numbers for order or duplicates, so a new one must be checked by hand.
    kCompileCloseParenExpected = 2,   // ")" expected
    // 3 has no runtime entry, so RuntimeErrorMeaning(3) returns null.
    kCompileBlockOpenAtEnd = 3,       // the source ends inside an open block
    // 4 has no runtime entry either, so its lookup also returns null.
    kCompileOpenBraceExpected = 4,    // "{" expected after a function header
    // 6 is absent from the runtime table, where 5 is the "?" without its ":" and 7 the unknown
    // display interface.
    kCompileSemicolonExpected = 6,    // ";" expected
    // Shares 13 with kErrorTooManyArguments, whose runtime meaning covers only arguments, not
    // indices.
    kCompileTooMany = 13,             // 16 or more arguments, or more than 10 indices
    // Same number and meaning as kErrorOutOfMemory, so RuntimeErrorMeaning(15) fits both.
    kCompileOutOfMemory = 15,         // buffers, name tables, the source copy
    // Same number and meaning as kErrorUnexpectedOperation (16).
    kCompileUnexpectedToken = 16,     // a token where none of its kind may stand
    // At run time, 17 is kErrorFileMissing, which is close in meaning.
    kCompileFileNotOpened = 17,       // a source file cannot be opened
    // One of the numbers that mean something else at run time: RuntimeErrorMeaning(40) returns the
    // text of kErrorNotFunction, not of a missing function name.
    kCompileFunctionWithoutName = 40, // "Function" not followed by a name
    // At run time, 44 is kErrorInvalidReference, so RuntimeErrorMeaning(44) describes that instead
    // of a failure in the parse pass.
    kCompileInternalFailure = 44,     // a failure in the parse pass that is not a CIError
};
