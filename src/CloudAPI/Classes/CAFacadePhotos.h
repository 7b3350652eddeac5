// The facade's part for cloud albums and the photo timeline: empty, as every one of these
// operations is a block request (CAPhotoTasks.h).
#pragma once

class CAFacadePhotos {};
