/* Icon numbers of the viewer stand-in. Shortcuts and file types refer to icons by
   their position, which follows these numbers: IDI_PROGRAM is index 0. */
#ifndef PXMAIN32_RESOURCE_H
#define PXMAIN32_RESOURCE_H

#define IDI_PROGRAM 100    /* index 0: the program and most picture types */
#define IDI_PICTURE 101    /* index 1 */
#define IDI_CAMERA 102     /* index 2 */
#define IDI_DRAWING 103    /* index 3 */
#define IDI_ANIMATION 104  /* index 4 */
#define IDI_SLIDESHOW 105  /* index 5 */
#define IDI_PRINT 106      /* index 6 */
#define IDI_THUMBNAILS 107 /* index 7: the thumbnails shortcut */
#define IDI_AUDIO 108      /* index 8: sound files */
#define IDI_VIDEO 109      /* index 9: video files */

#endif
