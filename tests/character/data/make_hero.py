# Writes the test character "Hero" (model, atlas, motions, expressions, physics) into the
# current folder: python3 make_hero.py. The files beside it are its output.
import json, zlib, struct, math
# Atlas: 4x4 cells of 64 px, solid colours. Cell (col,row) with row 0 at the bottom (engine uv).
cells = {
 'skin': (0,0,(255,220,190,255)), 'hair': (1,0,(110,60,30,255)), 'eye': (2,0,(40,40,60,255)),
 'mouth': (3,0,(200,40,60,255)), 'body': (0,1,(60,90,200,255)), 'white': (1,1,(250,250,250,255)),
 'cheek': (2,1,(255,160,160,255)), 'arm': (3,1,(255,210,180,255)),
}
W=H=256
px=[[(0,0,0,0)]*W for _ in range(H)]
for name,(c,r,col) in cells.items():
    for y in range(r*64,(r+1)*64):
        for x in range(c*64,(c+1)*64):
            px[y][x]=col
# PNG rows go top to bottom; engine (0,0) is bottom-left, so row y=0 is the last PNG row.
raw=b''.join(b'\x00'+bytes(v for p in px[H-1-y] for v in p) for y in range(H))
def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d)&0xffffffff)
png=b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',W,H,8,6,0,0,0))+chunk(b'IDAT',zlib.compress(raw,9))+chunk(b'IEND',b'')
open('hero.png','wb').write(png)
def uv(cell):
    c,r,_=cells[cell]; u0=(c*64+16)/256; v0=(r*64+16)/256; u1=(c*64+48)/256; v1=(r*64+48)/256
    return u0,v0,u1,v1
def quad(id,part,cell,x0,y0,x1,y1,order,**kw):
    u0,v0,u1,v1=uv(cell)
    d={'id':id,'part':part,'texture':0,'order':order,
       'vertices':[x0,y0,x1,y0,x1,y1,x0,y1],'uvs':[u0,v1,u1,v1,u1,v0,u0,v0],'triangles':[0,1,2,0,2,3]}
    d.update(kw); return d
def ellipse(id,part,cell,cx,cy,rx,ry,order,n=16,**kw):
    u0,v0,u1,v1=uv(cell); um=(u0+u1)/2; vm=(v0+v1)/2
    verts=[cx,cy]; uvs=[um,vm]; tris=[]
    for i in range(n):
        a=2*math.pi*i/n; verts+= [round(cx+rx*math.cos(a),2), round(cy+ry*math.sin(a),2)]
        uvs+=[round(um+(u1-u0)/2*math.cos(a),4), round(vm+(v1-v0)/2*math.sin(a),4)]
        tris+=[0,1+i,1+(i+1)%n]
    d={'id':id,'part':part,'texture':0,'order':order,'vertices':verts,'uvs':uvs,'triangles':tris}
    d.update(kw); return d
def keys(param,*ks): return {'parameter':param,'keys':[dict(k) for k in ks]}
params=[('PARAM_ANGLE_X',-30,30,0),('PARAM_ANGLE_Z',-30,30,0),('PARAM_EYE_L_OPEN',0,1,1),('PARAM_EYE_R_OPEN',0,1,1),
 ('PARAM_MOUTH_OPEN_Y',0,1,0),('PARAM_BROW_L_Y',-1,1,0),('PARAM_BROW_R_Y',-1,1,0),('PARAM_BODY_ANGLE_X',-10,10,0),
 ('PARAM_HAIR_FRONT',-1,1,0),('PARAM_BREATH',0,1,0),('PARAM_CHEEK',0,1,0)]
model={'type':'model','version':1,'name':'Hero','canvas':{'width':1000,'height':1000},
 'parameters':[{'id':i,'min':a,'max':b,'default':d} for i,a,b,d in params],
 'parts':[
   {'id':'PARTS_BODY','pivot':[500,1000],'deformers':[keys('PARAM_BODY_ANGLE_X',{'value':-10,'angle':-6},{'value':10,'angle':6}),
      keys('PARAM_BREATH',{'value':0},{'value':1,'scaleY':1.02})]},
   {'id':'PARTS_HEAD','pivot':[500,620],'deformers':[keys('PARAM_ANGLE_X',{'value':-30,'x':-40},{'value':30,'x':40}),
      keys('PARAM_ANGLE_Z',{'value':-30,'angle':-15},{'value':30,'angle':15})]},
   {'id':'PARTS_ARM_WAVE','opacity':0,'pivot':[640,700]},
 ],
 'drawables':[
   quad('D_BODY','PARTS_BODY','body',340,640,660,1000,10),
   ellipse('D_HAIR_BACK','PARTS_HEAD','hair',500,420,240,280,20),
   ellipse('D_FACE','PARTS_HEAD','skin',500,420,190,210,30),
   ellipse('D_CHEEK_L','PARTS_HEAD','cheek',410,490,35,20,35,deformers=[keys('PARAM_CHEEK',{'value':0,'opacity':0},{'value':1,'opacity':1})]),
   ellipse('D_CHEEK_R','PARTS_HEAD','cheek',590,490,35,20,35,deformers=[keys('PARAM_CHEEK',{'value':0,'opacity':0},{'value':1,'opacity':1})]),
   ellipse('D_EYE_L','PARTS_HEAD','eye',430,400,28,36,40,pivot=[430,400],deformers=[keys('PARAM_EYE_L_OPEN',{'value':0,'scaleY':0.08},{'value':1})]),
   ellipse('D_EYE_R','PARTS_HEAD','eye',570,400,28,36,40,pivot=[570,400],deformers=[keys('PARAM_EYE_R_OPEN',{'value':0,'scaleY':0.08},{'value':1})]),
   quad('D_BROW_L','PARTS_HEAD','hair',390,330,470,345,45,deformers=[keys('PARAM_BROW_L_Y',{'value':-1,'y':18},{'value':1,'y':-18})]),
   quad('D_BROW_R','PARTS_HEAD','hair',530,330,610,345,45,deformers=[keys('PARAM_BROW_R_Y',{'value':-1,'y':18},{'value':1,'y':-18})]),
   ellipse('D_MOUTH','PARTS_HEAD','mouth',500,520,45,14,50,pivot=[500,520],deformers=[keys('PARAM_MOUTH_OPEN_Y',{'value':0,'scaleY':0.3},{'value':1,'scaleY':2.2})]),
   quad('D_HAIR_FRONT','PARTS_HEAD','hair',300,200,700,300,60,pivot=[500,200],deformers=[keys('PARAM_HAIR_FRONT',{'value':-1,'angle':-8},{'value':1,'angle':8})]),
   quad('D_ARM_WAVE','PARTS_ARM_WAVE','arm',640,480,700,720,70),
 ],
 'eyeBlink':['PARAM_EYE_L_OPEN','PARAM_EYE_R_OPEN'],'lipSync':['PARAM_MOUTH_OPEN_Y']}
def dump(name,obj):
    open(name,'w').write(json.dumps(obj,indent=1)+'\n')
dump('hero.model.json',model)
def motion(name,duration,loop,curves,**kw):
    m={'type':'motion','version':1,'duration':duration,'loop':loop,'fadeIn':kw.get('fadeIn',500),'fadeOut':kw.get('fadeOut',500),'curves':curves}
    dump(name+'.motion.json',m)
def curve(id,*ks,target='parameter'): return {'target':target,'id':id,'keys':[list(k) for k in ks]}
motion('idle',3.0,True,[curve('PARAM_ANGLE_X',(0,0),(1.5,6),(3,0)),curve('PARAM_BREATH',(0,0),(1.5,1),(3,0))])
motion('talk',1.0,False,[curve('PARAM_ANGLE_Z',(0,0),(0.5,6),(1,0))])
motion('talk@1',1.0,False,[curve('PARAM_ANGLE_X',(0,0),(0.5,-12),(1,0))])
motion('talk@2',1.0,False,[curve('PARAM_BODY_ANGLE_X',(0,0),(0.5,5),(1,0))])
motion('wave',1.5,False,[curve('PARTS_ARM_WAVE',(0,1),(1.5,1),target='part'),curve('PARAM_ANGLE_Z',(0,0),(0.75,-10),(1.5,0))],fadeIn=200,fadeOut=200)
dump('smile.exp.json',{'type':'expression','version':1,'fadeIn':300,'fadeOut':300,'parameters':[
  {'id':'PARAM_BROW_L_Y','value':0.6},{'id':'PARAM_BROW_R_Y','value':0.6},{'id':'PARAM_CHEEK','value':1,'blend':'overwrite'},
  {'id':'PARAM_EYE_L_OPEN','value':0.7,'blend':'multiply'},{'id':'PARAM_EYE_R_OPEN','value':0.7,'blend':'multiply'}]})
dump('angry.exp.json',{'type':'expression','version':1,'fadeIn':300,'fadeOut':300,'parameters':[
  {'id':'PARAM_BROW_L_Y','value':-1},{'id':'PARAM_BROW_R_Y','value':-1}]})
dump('hair.physics.json',{'type':'physics','version':1,'settings':[{'id':'front hair',
  'inputs':[{'id':'PARAM_ANGLE_X','type':'x','weight':0.6},{'id':'PARAM_ANGLE_Z','type':'angle','weight':0.6}],
  'pendulum':{'length':1.0,'damping':3.0,'gravity':20.0},
  'outputs':[{'id':'PARAM_HAIR_FRONT','scale':1.0}]}]})
dump('still.physics.json',{'type':'physics','version':1,'settings':[]})
