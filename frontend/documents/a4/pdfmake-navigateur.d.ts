// The two files of pdfmake's browser build this project loads (they ship without types).
declare module "pdfmake/build/pdfmake.min.js" {
  const pdfMake: unknown;
  export default pdfMake;
}
declare module "pdfmake/build/vfs_fonts.js" {
  const vfs: unknown;
  export default vfs;
}
