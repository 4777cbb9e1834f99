/*
 * Lists the QuickTime VR entry point names as an X-macro: a caller passes a one-argument macro as
 * X and gets one expansion per name, in list order, so a single list can drive declarations, name
 * lookups and checks alike. The list is also counted at compile time, which holds its length to a
 * fixed number.
 */
#pragma once
// The entry points of "QuickTimeVR.qtx" that the binding resolves, by name
// and in the order of the published QuickTime VR interface, from
// QTVRGetQTVRTrack to QTVRInteractionNudge. The binding takes the library
// only when every one of them is there.
#define TW_QTVR_ENTRIES(X)                                                                                            \
    X(QTVRGetQTVRTrack) X(QTVRGetQTVRInstance) X(QTVRSetPanAngle) X(QTVRGetPanAngle) X(QTVRSetTiltAngle)           \
    X(QTVRGetTiltAngle) X(QTVRSetFieldOfView) X(QTVRGetFieldOfView) X(QTVRShowDefaultView) X(QTVRSetViewCenter)      \
    X(QTVRGetViewCenter) X(QTVRNudge) X(QTVRGetVRWorld) X(QTVRGoToNodeID) X(QTVRGetCurrentNodeID)                    \
    X(QTVRGetNodeType) X(QTVRGetNodeInfo) X(QTVRPtToHotSpotID) X(QTVRGetHotSpotType) X(QTVRTriggerHotSpot)           \
    X(QTVRSetMouseOverHotSpotProc) X(QTVREnableHotSpot) X(QTVRGetVisibleHotSpots) X(QTVRGetHotSpotRegion)            \
    X(QTVRSetMouseOverTracking) X(QTVRGetMouseOverTracking) X(QTVRSetMouseDownTracking) X(QTVRGetMouseDownTracking)  \
    X(QTVRMouseEnter) X(QTVRMouseWithin) X(QTVRMouseLeave) X(QTVRMouseDown) X(QTVRMouseStillDown) X(QTVRMouseUp)     \
    X(QTVRMouseStillDownExtended) X(QTVRMouseUpExtended) X(QTVRInstallInterceptProc) X(QTVRCallInterceptedProc)      \
    X(QTVRSetFrameRate) X(QTVRGetFrameRate) X(QTVRSetViewRate) X(QTVRGetViewRate) X(QTVRSetViewCurrentTime)          \
    X(QTVRGetViewCurrentTime) X(QTVRGetCurrentViewDuration) X(QTVRSetViewState) X(QTVRGetViewState)                  \
    X(QTVRGetViewStateCount) X(QTVRSetTransitionProperty) X(QTVREnableTransition) X(QTVRDisableTransition)           \
    X(QTVRSetAngularUnits) X(QTVRGetAngularUnits) X(QTVRPtToAngles) X(QTVRCoordToAngles) X(QTVRAnglesToCoord)        \
    X(QTVRPanToColumn) X(QTVRColumnToPan) X(QTVRTiltToRow) X(QTVRRowToTilt) X(QTVRWrapAndConstrain)                  \
    X(QTVRSetEnteringNodeProc) X(QTVRSetLeavingNodeProc) X(QTVRSetInteractionProperty)                               \
    X(QTVRGetInteractionProperty) X(QTVRReplaceCursor) X(QTVRGetViewingLimits) X(QTVRGetConstraintStatus)            \
    X(QTVRGetConstraints) X(QTVRSetConstraints) X(QTVRGetAvailableResolutions) X(QTVRGetCacheSettings)               \
    X(QTVRSetCachePrefs) X(QTVRSetPrescreenImagingCompleteProc) X(QTVRSetBackBufferImagingProc)                      \
    X(QTVRRefreshBackBuffer) X(QTVRSetVisible) X(QTVRGetVisible) X(QTVRSetImagingProperty)                           \
    X(QTVRGetImagingProperty) X(QTVRUpdate) X(QTVRBeginUpdateStream) X(QTVREndUpdateStream)                          \
    X(QTVRGetBackBufferMemInfo) X(QTVRGetBackBufferSettings) X(QTVRSetBackBufferPrefs) X(QTVRSetAnimationSetting)    \
    X(QTVRGetAnimationSetting) X(QTVRSetControlSetting) X(QTVRGetControlSetting) X(QTVREnableFrameAnimation)         \
    X(QTVRGetFrameAnimation) X(QTVRInteractionNudge)

// Turns each name into "+1" and drops the name itself, so a list of three names would expand to 0
// +1 +1 +1, which is 3. It is undefined right after use so the short name does not reach code that
// includes this header.
#define TW_QTVR_COUNT_ONE(name) +1
// The leading 0 keeps the expansion a valid sum, so the whole list yields the entry count as a
// compile-time constant.
constexpr int kQtvrEntryCount = 0 TW_QTVR_ENTRIES(TW_QTVR_COUNT_ONE);
// Adding, dropping or repeating a name in the list changes the count and stops the build here, so
// the list and this number must be changed together.
static_assert(kQtvrEntryCount == 93, "the published interface has 93 entry points");
#undef TW_QTVR_COUNT_ONE
