// A stand-in for the FreeImage library that exports, as dummies, the ten names
// the image module requires and nothing else. Built without FreeImage_GetPitch
// when STANDIN_WITHOUT_GET_PITCH is defined.
extern "C" {

void* FreeImage_OpenMemory(unsigned char*, unsigned) { return nullptr; }
void FreeImage_CloseMemory(void*) {}
int FreeImage_GetFileTypeFromMemory(void*, int) { return -1; }
void* FreeImage_LoadFromMemory(int, void*, int) { return nullptr; }
void FreeImage_Unload(void*) {}
void* FreeImage_ConvertTo32Bits(void*) { return nullptr; }
unsigned FreeImage_GetWidth(void*) { return 0; }
unsigned FreeImage_GetHeight(void*) { return 0; }
#ifndef STANDIN_WITHOUT_GET_PITCH
unsigned FreeImage_GetPitch(void*) { return 0; }
#endif
void FreeImage_ConvertToRawBits(unsigned char*, void*, int, unsigned, unsigned, unsigned, unsigned, int) {}
}
